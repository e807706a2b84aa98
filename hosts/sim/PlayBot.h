// The autoplay bot of "play --autoplay": reads the board's public state, follows every shot it
// could fire through the board core's flight (traceShot) and group rule, and picks the tap whose
// shot joins the largest group of its colour (trying the preview's colour too, after a swap).
// Stateless; it never changes the board.
#pragma once

#include "engine/base/Types.h"

class BubbleMain;

namespace sim {

struct PlayChoice {
    bool swapFirst = false;  // tap the preview before the shot
    engine::Vec2 tap;        // scene space
    int group = 0;           // size of the same-colour group the shot is expected to join
    bool found = false;      // false: no tap on the screen fires a shot
};

class PlayBot {
  public:
    static PlayChoice choose(const BubbleMain& board);
};

}  // namespace sim
