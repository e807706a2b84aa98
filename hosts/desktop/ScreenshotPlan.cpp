/*
 * Works out from the screenshot arguments how long a run is and which files belong to which frame.
 * parse must succeed first; filesAt and filesAfter then read the map it filled, which is ordered
 * by frame.
 */
#include "hosts/desktop/ScreenshotPlan.h"

#include <cstdio>
#include <cstdlib>

namespace desktop {

bool ScreenshotPlan::parse(const std::vector<std::string>& screenshots, long long frames) {
    shots_.clear();
    std::vector<std::string> atLastFrame;
    long long last = 0;
    for (const std::string& shot : screenshots) {
        auto at = shot.rfind('@');
        if (at == std::string::npos) {
            atLastFrame.push_back(shot);
            continue;
        }
        std::string file = shot.substr(0, at), number = shot.substr(at + 1);
        char* end = nullptr;
        long long frame = std::strtoll(number.c_str(), &end, 10);
        if (file.empty() || number.empty() || *end != '\0' || frame < 1) {
            fprintf(stderr, "kolbaro: --screenshot %s: want FILE or FILE@FRAME (frame >= 1)\n",
                    shot.c_str());
            return false;
        }
        shots_[frame].push_back(file);
        if (frame > last) last = frame;
    }
    // A length of 0 or less counts as not given: shots at frames 30 and 120 then make a run of 120
    // frames.
    frames_ = frames > 0 ? frames : last;
    if (frames_ < 1) {
        fprintf(stderr, "kolbaro: --headless needs --frames N or a --screenshot FILE@FRAME\n");
        return false;
    }
    // Files without a frame wait until here because the last frame is known only now.
    for (const std::string& file : atLastFrame) shots_[frames_].push_back(file);
    if (last > frames_) {
        fprintf(stderr, "kolbaro: a screenshot at frame %lld comes after the last frame %lld\n",
                last, frames_);
        return false;
    }
    return true;
}

// The pointer leads into the plan's own map, so a later parse invalidates it; null means nothing
// is due.
const std::vector<std::string>* ScreenshotPlan::filesAt(long long frame) const {
    auto found = shots_.find(frame);
    return found == shots_.end() ? nullptr : &found->second;
}

std::vector<std::string> ScreenshotPlan::filesAfter(long long frame) const {
    std::vector<std::string> files;
    for (auto it = shots_.upper_bound(frame); it != shots_.end(); ++it)
        files.insert(files.end(), it->second.begin(), it->second.end());
    return files;
}

}  // namespace desktop
