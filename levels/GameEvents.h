// What the results screens report as a game ends: coins given or taken, the star frame of the
// completion screen and each leaderboard submission. Hosts and tests set one process-wide
// listener (they own it); the HUD calls it on the main thread, and a listener must not change
// the game from its calls.
#pragma once

#include <string>

class GameEvents {
  public:
    class Listener {
      public:
        virtual ~Listener() = default;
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
    static void coins(int amount);
    static void stars(int frame);
    static void submit(const std::string& leaderboardId, int score);
};
