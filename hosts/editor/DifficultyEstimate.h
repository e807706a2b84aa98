// The difficulty of the level being edited, as the simulator's player model finds it: the
// expert's and the casual player's win rate and shots used over a number of seeds. Runs
// "kolbaro-sim difficulty" on a copy of the level in a temporary assets folder, in its own
// process group, and reads its report without ever waiting for it (poll from the frame loop); a
// new start or the end of the object stops the run that was going.
#pragma once

#include <sys/types.h>

#include <string>

#include "hosts/editor/LevelDocument.h"

namespace editor {

struct SkillEstimate {
    int games = 0;
    int wins = 0;
    double winRate = 0.0;
    double shotsUsed = 0.0;
};

// Writes the level's two files under root as a level the game can open (its own number when it
// is 1 to 60, else 2, a level without a tutorial) and returns that number.
int writePlayCopy(const LevelDocument& level, const std::string& root);

class DifficultyEstimate {
  public:
    // sim: the simulator's binary; seeds per skill; jobs: worker processes.
    DifficultyEstimate(std::string sim, int seeds, int jobs);
    ~DifficultyEstimate();
    DifficultyEstimate(const DifficultyEstimate&) = delete;
    DifficultyEstimate& operator=(const DifficultyEstimate&) = delete;

    // Stops any run and starts one on this level; false (error() says why) when it cannot start.
    bool start(const LevelDocument& level);
    // Reads what the run has printed so far; never blocks.
    void poll();
    // Polls until the run ends.
    void wait();
    void cancel();

    bool running() const { return pid_ > 0; }
    bool done() const { return done_; }
    int seeds() const { return seeds_; }
    // Share of the games played, 0 to 1.
    double progress() const { return total_ > 0 ? double(played_) / total_ : 0.0; }
    const SkillEstimate& expert() const { return expert_; }
    const SkillEstimate& casual() const { return casual_; }
    const std::string& error() const { return error_; }

  private:
    void readFrom(int& fd, std::string& buffer);
    void readReport();
    void finish();

    std::string sim_;
    int seeds_;
    int jobs_;
    std::string folder_;
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::string outText_, errText_;
    int played_ = 0, total_ = 0;
    bool done_ = false;
    SkillEstimate expert_, casual_;
    std::string error_;
};

}  // namespace editor
