// Scripted input for the desktop host: touches, key presses and button taps at given frames,
// read from a text file with one step a line ("120 tap 540 300", "200 key back",
// "300 button startbtn"; '#' starts a comment). Points are design points (y up). A step runs
// just before the main loop steps its frame.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Types.h"

namespace desktop {

class InputScript {
  public:
    struct Step {
        long long frame = 0;
        std::string action;  // tap, down, move, up, key, button
        engine::Vec2 point;
        std::string word;  // the key or the node name
    };

    // False (logged with the file and line) on a missing file or a bad line; nothing is kept then.
    bool load(const std::string& path);
    // Parses the text of a script; name is used in the messages.
    bool parse(const std::string& text, const std::string& name);
    // Runs the steps of this frame on the director's event dispatcher, in the file's order.
    void runFrame(long long frame) const;
    const std::vector<Step>& steps() const { return steps_; }

  private:
    std::vector<Step> steps_;
};

}  // namespace desktop
