// Scripted input for "kolbaro-sim run": taps at design-space points or on named nodes of the
// running screen, and key presses, handed to the engine's event dispatcher as a player's would be.
// Nothing is kept between calls but the next touch id.
#pragma once

#include <string>

#include "engine/base/Types.h"
#include "engine/events/Event.h"

namespace engine {
class Node;
}

namespace sim {

class RunInput {
  public:
    // Where a tap on the node named `name` lands, when a player could tap it now: the centre of
    // the topmost widget of that name that is shown, on the screen, inside its clipping
    // ancestors, takes touches there and has no widget of another part of the tree (a pop-up, a
    // screen above) over that point; failing that, of the topmost other node of the name that
    // meets the same tests. False when there is none.
    static bool findTapPoint(engine::Node* root, const std::string& name, engine::Vec2& point);

    // A touch that begins and ends at the point.
    void tap(const engine::Vec2& point);
    // A key pressed and released.
    void key(engine::KeyCode code);

  private:
    int nextTouchId_ = 1;
};

}  // namespace sim
