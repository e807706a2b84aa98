// What the results screens report, as event lines: "coins" ("amount"), "stars" ("endFrame", the
// end frame played) and "submit" ("leaderboard", "score"). Listens to the game events of the
// screens; whoever holds it installs it as their listener.
#pragma once

#include <string>

#include "hosts/sim/EventLog.h"
#include "levels/GameEvents.h"

namespace sim {

class ResultsReporter : public GameEvents::Listener {
  public:
    explicit ResultsReporter(EventLog& log) : log_(log) {}
    void onCoins(int amount) override { log_.emit("coins", {{"amount", amount}}); }
    void onStars(int frame) override { log_.emit("stars", {{"endFrame", frame}}); }
    void onSubmit(const std::string& leaderboardId, int score) override {
        log_.emit("submit", {{"leaderboard", leaderboardId}, {"score", score}});
    }

  protected:
    EventLog& log_;
};

}  // namespace sim
