// The browser's difficulty runner: the simulator's own play command, player model and figures,
// built for WebAssembly (kolbaro-estimate.wasm), in a Web Worker the page keeps
// (window.kolbaroEstimate, hosts/web/page/kolbaro-estimate.js). start() hands the worker a copy
// of the level; poll() reads what the worker has told the page, without waiting. Only the
// browser build has one; elsewhere start() says there is none.
#pragma once

#include <string>

#include "hosts/editor/DifficultyEstimate.h"

namespace editor {

class WorkerEstimate : public DifficultyEstimate {
  public:
    explicit WorkerEstimate(int seeds) : DifficultyEstimate(seeds) {}
    ~WorkerEstimate() override;

    bool start(const LevelDocument& level) override;
    void poll() override;
    void cancel() override;
    bool running() const override { return run_ > 0; }

  private:
    void holdRun() override;
    void releaseRun() override;

    int run_ = 0;  // the page's number of the run going, 0: none
};

}  // namespace editor
