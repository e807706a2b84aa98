// The browser's check of a replay played back: the board's hash after every resolved shot of the
// game on the stage, compared in order with the hashes the file recorded on another machine.
// Made by the web host for a replay run; it watches the running scene's board itself.
#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "game/BubbleMain.h"

namespace web {

class ReplayCheck : public BubbleMain::Observer {
  public:
    ReplayCheck() = default;
    ~ReplayCheck() override;
    ReplayCheck(const ReplayCheck&) = delete;
    ReplayCheck& operator=(const ReplayCheck&) = delete;

    // Reads the recorded hashes; false (logged) when the file cannot be read.
    bool load(const std::string& path);
    // The host's step count at which the recorded game is over.
    void setEnd(long long step) { end_ = step; }
    // After every step: follows the board on the stage; true once the verdict is in (the
    // recorded game over, or a hash that differs).
    bool update(long long step);
    // "match N" (all N hashes as recorded) or "differ ..." with the first difference.
    const std::string& verdict() const { return verdict_; }

    void onResolved() override;

  private:
    void detach();

    std::vector<std::string> recorded_;
    std::vector<std::string> shown_;
    engine::RefPtr<BubbleMain> board_;
    long long end_ = 0;
    std::string verdict_;
};

}  // namespace web
