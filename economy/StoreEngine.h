// The item ledger: the one place through which screens read and change the player's coins, gems
// and power-ups (kept by the store package), keep the game's yes/no flags and counters (in the
// settings store) and reach the Play Games leaderboards and achievements. It keeps no state of its
// own. Use it only after start-up has initialised the store package. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace progression {
class Level;
}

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

    // The items of a give: id and amount.
    using Items = std::vector<std::pair<std::string, int>>;

    // Ends the level's running attempt as completed and gives the items (amounts below 1 are left
    // out) in the same commit: after a crash at any moment all of it is stored or none. An item
    // the store refuses (an unknown id, a balance that would pass its limit) is left out with a
    // log line, and the attempt and the other items are still stored. Without a running attempt
    // (no record, or its start was refused) the items alone are given, in one commit; without a
    // store none is given, and the attempt is stored. True when all of it was stored; otherwise
    // leftOut (when given) names every item not given (all of them when the commit failed).
    bool completeLevelGiving(progression::Level* level, const Items& items,
                             std::vector<std::string>* leftOut = nullptr);
    // Gives the items once, unless the yes/no setting decisionKey is already set. The balances,
    // the store's record of this gift and the setting are committed together, so neither a
    // crash nor a lost settings file can give it twice. True when it was given now.
    bool giveOnce(std::string decisionKey, const std::vector<std::pair<std::string, int>>& items);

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
