// kolbaro --replay FILE: plays a replay file back in the window, or headless with screenshots.
// After the launch, the level's game scene is built and enters the stage at the game times the
// file recorded, with its seed and item balances; then each input comes before the frame it was
// made before. Owned by the host for the run.
#pragma once

#include <cstdint>
#include <string>

#include "levels/Replay.h"

class AppDelegate;

namespace desktop {

class ReplayRun {
  public:
    // False, with one message on stderr, for a file that is broken, of another version or of an
    // unknown level.
    bool load(const std::string& path);
    // In place of startGame: the launch, then the recorded game. False when it cannot be opened.
    bool start(AppDelegate& app);
    // Before every step of the main loop: the inputs due now.
    void beforeFrame();
    // Steps of the main loop from the launch to the end of the recorded game.
    long long endFrame() const;

  private:
    Replay replay_;
    size_t next_ = 0;
    bool entered_ = false;
    uint64_t enteredAt_ = 0;
};

}  // namespace desktop
