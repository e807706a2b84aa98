// The item ledger: the one place through which screens read and change the player's coins, gems
// and power-ups (kept by the store package), keep the game's yes/no flags and counters (in the
// settings store) and reach the Play Games leaderboards and achievements. It keeps no state of its
// own. Use it only after start-up has initialised the store package. Main thread only.
#pragma once

#include <string>

class StoreEngine {
  public:
    // Created on the first call; lives until the process ends.
    static StoreEngine* getInstance();

    // The store's balance; an error the store reports is not examined (its value is returned).
    int getItem(std::string itemId);
    // True when the store reports no error; otherwise the error is logged under the tag
    // "StoreScene::getItemBalance" and the balances are as the store left them (unchanged).
    bool buyItem(std::string itemId);
    bool takeItem(std::string itemId, int amount);
    bool giveItem(std::string itemId, int amount);

    // Settings-store values under the caller's key; absent keys read as false and 0.
    bool getDecision(std::string key);
    void setDecision(std::string key, bool value);
    int getCount(std::string key);
    void setCount(std::string key, int value);

    void showLeaderBoard(std::string leaderboardId);
    // The int score is widened with its sign: a negative score reaches the services as its
    // two's-complement 64-bit value.
    void submitHighscore(int score, std::string leaderboardId);
    void unlockAchievement(std::string achievementId);
    // Negative steps are refused with a log line (they would wrap to a huge unsigned count).
    void incrementAchievement(std::string achievementId, int steps);
    void showAchievements();

  private:
    StoreEngine() = default;
};
