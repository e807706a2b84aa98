// Which frames a headless run draws and where each picture goes: "--screenshot FILE@K" for frame
// K, "--screenshot FILE" for the last frame, "--frames N" for the run's length (by default the
// last screenshot's frame). Frames count from 1: frame K is the picture drawn at the end of the
// K-th step of the main loop.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace desktop {

class ScreenshotPlan {
  public:
    // False (with a message on stderr) on a bad frame number or a plan with nothing to run.
    bool parse(const std::vector<std::string>& screenshots, long long frames);
    long long frameCount() const { return frames_; }
    // The files to write at the end of this frame (several names may share a frame).
    const std::vector<std::string>* filesAt(long long frame) const;
    // The frames still to come after this one (to report pictures a run ended without).
    std::vector<std::string> filesAfter(long long frame) const;

  private:
    std::map<long long, std::vector<std::string>> shots_;
    long long frames_ = 0;
};

}  // namespace desktop
