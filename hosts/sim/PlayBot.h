// The autoplay bot of "play --autoplay": turns the board into shot trials for a player model, and
// the model's aim into taps on the screen. A trial flies the shot with the board core's own
// flight (shotEnd: traceShot's flight without its frames) and counts what its snap pops and
// drops with the core's own rules (countSnap). It never changes the board.
#pragma once

#include "engine/base/Types.h"
#include "hosts/sim/PlayerModel.h"

class BubbleMain;

namespace sim {

struct PlayChoice {
    bool swapFirst = false;  // tap the preview before the shot
    engine::Vec2 tap;        // scene space
    double degrees = 0.0;    // the aim the tap fires at
    bool found = false;      // false: no tap on the screen fires a shot
};

class PlayBot {
  public:
    // The player's choice on this board; an expert's when no player is given.
    static PlayChoice choose(const BubbleMain& board, PlayerModel& player);
    static PlayChoice choose(const BubbleMain& board);

    // The farthest on-screen touch (scene space) that fires along the aim from the shooter.
    static engine::Vec2 tapFor(const BubbleMain& board, double degrees);
};

}  // namespace sim
