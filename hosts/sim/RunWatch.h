// What "kolbaro-sim run" reports beyond the input: the running screen ("scene"), screens pushed
// and popped ("push", "pop", each with the screen's class name), the first-start gift ("gift",
// with both power-up balances), changes of the sound setting ("sound-setting", "on") and addresses
// opened ("open-url", "url"), and what the results screens report: "coins" ("amount"), "stars"
// ("endFrame", the end frame played; the line's "frame" is the frame it happened in), "submit"
// ("leaderboard", "score"). Owned by the run; it hooks the director, the platform and the game
// events while it lives and unhooks them when destroyed.
#pragma once

#include <cstddef>
#include <string>

#include "hosts/sim/EventLog.h"
#include "hosts/sim/ResultsReporter.h"

namespace engine {
class Scene;
}

namespace sim {

class RunWatch : public ResultsReporter {
  public:
    explicit RunWatch(EventLog& log);
    ~RunWatch() override;
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    // Before the launch: what the saved data already holds.
    void beforeLaunch();
    // After the launch and after every frame or input step.
    void check();
    void onSceneChange(engine::Scene* scene);

  private:
    std::string shown_;
    size_t stackSize_ = 0;
    bool giftGiven_ = false;
    bool soundKnown_ = false;
    bool soundOn_ = true;
};

}  // namespace sim
