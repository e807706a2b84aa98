// The inputs a game takes, applied to the running game scene as a player's reach it: taps and a
// finger's phases through the event dispatcher, the HUD's power-up and menu buttons, and the two
// buttons of the offer of more shots. The simulator's scripts, its autoplay and every replay use
// these, so a replayed input does what the recorded one did. Stateless; main thread only.
#pragma once

#include <string>

#include "levels/Replay.h"

namespace engine {
class Node;
}

class GameInput {
  public:
    // False, with a log line, when the input has nothing to act on (no HUD, no offer on screen).
    static bool apply(const ReplayInput& input);

    // The named button ("buybtn", "nobtn") of the offer of more shots while it is on screen.
    static engine::Node* offerButton(const std::string& name);
    // The HUD's power-up button for "rainbow" or "bomb".
    static engine::Node* powerUpButton(const std::string& which);
};
