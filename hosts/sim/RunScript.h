// The script of "kolbaro-sim run": one step per line, read in full before the run starts.
//   wait N          step N frames of 1/60 s (N >= 0; "wait" alone is one frame)
//   tap X Y         a touch that begins and ends at (X, Y) in design space
//   tap-node NAME   the same at the centre of the node NAME, once a player could tap it (shown,
//                   on the screen, not covered): frames run until then, for up to 30 s, else
//                   the run stops with an error
//   key NAME        press and release a key: back, escape, backspace, space, enter
//   autoplay        the play command's bot plays the running game to its end
//   wait-event NAME [S]  frames run, each after a millisecond of real time, until the custom
//                   event NAME has been dispatched (since the run began, one dispatch per
//                   step): what a run that talks to a real server waits for its answer with;
//                   after S seconds of real time (30 by default) the run stops with an error
// Blank lines and lines starting with '#' are skipped. Parsing stops at the first bad line.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/Event.h"

namespace sim {

struct RunStep {
    enum class Kind { WAIT, TAP, TAP_NODE, KEY, AUTOPLAY, WAIT_EVENT };
    Kind kind = Kind::WAIT;
    int line = 0;          // 1-based line of the script
    long long frames = 0;  // wait: frames; wait-event: seconds
    engine::Vec2 point;
    std::string name;  // node name, key name or event name
    engine::KeyCode key = engine::KeyCode::KEY_NONE;
};

class RunScript {
  public:
    // False, with error() naming the line, when a line is not a step.
    bool parse(const std::string& text);
    bool load(const std::string& file);
    const std::vector<RunStep>& steps() const { return steps_; }
    const std::string& error() const { return error_; }

    // The key of a script key name; KEY_NONE when unknown.
    static engine::KeyCode keyNamed(const std::string& name);

  private:
    bool fail(int line, const std::string& message);

    std::vector<RunStep> steps_;
    std::string error_;
};

}  // namespace sim
