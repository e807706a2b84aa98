// The desktop's difficulty runner: "kolbaro-sim difficulty" on a copy of the level in a temporary
// assets folder, in a process group of its own (its workers included), read through pipes that
// never block. A pause stops the whole group (SIGSTOP) and a resume lets it go on (SIGCONT).
#pragma once

#include <sys/types.h>

#include <string>

#include "hosts/editor/DifficultyEstimate.h"

namespace editor {

class ProcessEstimate : public DifficultyEstimate {
  public:
    // sim: the simulator's binary; seeds per skill; jobs: worker processes.
    ProcessEstimate(std::string sim, int seeds, int jobs);
    ~ProcessEstimate() override;

    bool start(const LevelDocument& level) override;
    void poll() override;
    void cancel() override;
    bool running() const override { return pid_ > 0; }
    // Polls until the run ends (a paused run is resumed first).
    void wait();
    // The simulator's process while it runs, else -1.
    pid_t process() const { return pid_; }

  private:
    void holdRun() override;
    void releaseRun() override;
    void readFrom(int& fd, std::string& buffer);
    void finish();

    std::string sim_;
    int jobs_;
    std::string folder_;
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    std::string outText_, errText_;
};

}  // namespace editor
