// The autoplay loop of "play --autoplay" and of "run"'s autoplay step: waits until the board is
// ready, lets the first touch close the tutorial overlay, on a timed level lets the player's
// think time run the clock, taps the preview first when the bot
// wants its colour, fires the bot's choice (straight up when it has none), closes the pause panel
// when that touch opened it, and stops when the game ends, a tap fires nothing or the host's
// frames run out. The host owns the frames, the taps and the menu button.
#pragma once

#include <functional>

#include "engine/base/Types.h"
#include "hosts/sim/PlayBot.h"

class BubbleMain;

namespace sim {

class PlayerModel;

struct AutoplayHost {
    std::function<void()> step;                    // runs one frame
    std::function<void(const engine::Vec2&)> tap;  // a tap at a scene point
    std::function<void()> pressMenu;               // the HUD's menu button
    std::function<bool()> running;                 // false: no more frames (limit, quit)
    // After each shot fired, with the choice it was fired by (found is false for the shot
    // straight up of a bot that found none); may be empty.
    std::function<void(const PlayChoice&)> afterShot;
    PlayerModel* player = nullptr;  // who aims; null: the expert
};

class Autoplay {
  public:
    static void play(BubbleMain& board, const AutoplayHost& host);
};

}  // namespace sim
