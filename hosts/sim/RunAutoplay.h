// The "autoplay" step of "kolbaro-sim run": the play command's bot plays the running game to its
// end, shot by shot, with the run's own frames and input. It holds the board only while it plays.
#pragma once

#include <functional>
#include <string>

namespace sim {

class RunInput;

class RunAutoplay {
  public:
    // stepFrame runs one frame of the run (and reports what it shows). False when the running
    // screen is no game. result: the HUD's last ending ("victory", "noMoreBubbles", ...), or
    // "none" when the bot found no shot or the run ended first.
    static bool play(RunInput& input, const std::function<void()>& stepFrame, std::string& result);
};

}  // namespace sim
