// The autoplay bot of "play --autoplay": turns the board into shot trials for a player model, and
// the model's aim into taps on the screen. A trial flies the shot with the board core's own
// flight (shotEnd: traceShot's flight without its frames) and counts what its snap pops and
// drops with the core's own rules (countSnap). It never changes the board, and its taps never
// land on a control.
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "hosts/sim/PlayerModel.h"

class BubbleMain;

namespace engine {
class Widget;
}

namespace sim {

struct PlayChoice {
    bool swapFirst = false;  // tap the preview before the shot
    engine::Vec2 tap;        // scene space
    double degrees = 0.0;    // the aim the tap fires at
    bool found = false;      // false: no tap on the screen fires a shot
    Trial meant;             // what the player means the shot to do
};

class PlayBot {
  public:
    // The player's choice on this board; an expert's when no player is given.
    static PlayChoice choose(const BubbleMain& board, PlayerModel& player);
    static PlayChoice choose(const BubbleMain& board);

    // The touch (scene space) that fires along the aim from the shooter: the farthest on the
    // screen that no control (a widget that would take the touch now) covers. The bot's taps
    // never press a HUD button.
    static engine::Vec2 tapFor(const BubbleMain& board, double degrees);

    // The widgets of the running scene that would take a touch now.
    static std::vector<engine::Widget*> touchableControls();
    static bool onControl(const std::vector<engine::Widget*>& controls, const engine::Vec2& point);

  private:
    static engine::Vec2 tapFor(const BubbleMain& board, double degrees,
                               const std::vector<engine::Widget*>& controls);
};

}  // namespace sim
