// The difficulty of the level being edited, as the simulator's player model finds it: the
// expert's and the casual player's win rate and shots used over a number of seeds. The view
// polls one runner from its frame loop and never waits for it; a runner plays a copy of the
// level in the simulator's own code: ProcessEstimate ("kolbaro-sim difficulty" as a process, the
// desktop) and WorkerEstimate (the simulator's wasm build in a Web Worker, the browser). A new
// start, a cancel or the end of the object stops the run that was going.
#pragma once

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
    explicit DifficultyEstimate(int seeds) : seeds_(seeds) {}
    virtual ~DifficultyEstimate() = default;
    DifficultyEstimate(const DifficultyEstimate&) = delete;
    DifficultyEstimate& operator=(const DifficultyEstimate&) = delete;

    // Stops any run and starts one on this level; false (error() says why) when it cannot start.
    // A paused runner starts paused.
    virtual bool start(const LevelDocument& level) = 0;
    // Reads what the run has reported so far; never blocks.
    virtual void poll() = 0;
    virtual void cancel() = 0;
    // Stops any run and drops what is known (another level is being edited).
    void forget();
    // A paused run plays no further game (while the drawn level is played) until resume(); it
    // keeps what it has played.
    void pause();
    void resume();

    virtual bool running() const = 0;
    bool paused() const { return paused_; }
    bool done() const { return done_; }
    int seeds() const { return seeds_; }
    // Share of the games played, 0 to 1.
    double progress() const { return total_ > 0 ? double(played_) / total_ : 0.0; }
    const SkillEstimate& expert() const { return expert_; }
    const SkillEstimate& casual() const { return casual_; }
    const std::string& error() const { return error_; }

  protected:
    // What a runner does on pause() and resume() while it runs.
    virtual void holdRun() = 0;
    virtual void releaseRun() = 0;
    // A new run: nothing played, nothing known.
    void clearResult();
    // The "level" line of a difficulty report among these lines of text sets the figures of
    // both skills; false (error() says so) when there is none.
    bool readReport(const std::string& lines);

    int seeds_;
    int played_ = 0, total_ = 0;
    bool done_ = false;
    bool paused_ = false;
    SkillEstimate expert_, casual_;
    std::string error_;
};

}  // namespace editor
