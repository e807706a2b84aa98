// What the HUD reports as a game ends: the result the board decided, coins given or taken, the
// star frame of the completion screen and each leaderboard submission. Hosts and tests set one
// process-wide listener (they own it); the HUD calls it on the main thread, and a listener must
// not change the game from its calls.
#pragma once

#include <string>

class GameEvents {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
        // result: "victory", "timeUp", "noMoreBubbles" or "gameOver"; score: the HUD's total.
        virtual void onEnd(const std::string& /*result*/, int /*score*/) {}
        // Coins given (positive) or taken (negative) by the results screens.
        virtual void onCoins(int /*amount*/) {}
        // The end frame the completion screen's timeline plays to.
        virtual void onStars(int /*frame*/) {}
        virtual void onSubmit(const std::string& /*leaderboardId*/, int /*score*/) {}
    };

    // Null removes it. The listener must outlive its registration.
    static void setListener(Listener* listener);
    static Listener* getListener();

    // Forwarded to the listener when there is one.
    static void end(const std::string& result, int score);
    static void coins(int amount);
    static void stars(int frame);
    static void submit(const std::string& leaderboardId, int score);
};
