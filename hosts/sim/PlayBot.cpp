#include "hosts/sim/PlayBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "game/BoardCore.h"
#include "game/BubbleMain.h"
#include "levels/GameHUD.h"
#include "shell/Util.h"

namespace sim {
namespace {

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
constexpr float kBottomStrip = 200.f;  // touches below it never fire

// What a shot of that colour snapped at cell does, tried on a copy of the board's core.
Trial trySnap(const BoardCore& core, const Vec2& cell, int colour, const engine::Size& shot) {
    Trial trial;
    trial.hit = true;
    trial.height = cell.y;
    BoardCore copy = core;
    const BoardCore::ShotOutcome outcome = copy.snapShot(cell, colour, shot.width, shot.height);
    if (outcome.popped.size() >= 3) {
        trial.popped = static_cast<int>(outcome.popped.size());
        trial.dropped = static_cast<int>(outcome.fallen.size());
    } else {
        trial.touching = core.groupSizeAt(cell, colour) - 1;
    }
    return trial;
}

}  // namespace

Vec2 PlayBot::tapFor(const BubbleMain& board, double degrees) {
    const engine::Size size = Util::screenSize();
    const Vec2 from = board.getCurrentBubble()->getPosition();
    const Vec2 fromScene(from.x, from.y + board.getMainNode()->getPositionY());
    const double slope = std::tan(degrees * kPi / 180.0);  // x per unit of rise
    double dy = size.height - 20.0 - fromScene.y;
    double x = fromScene.x + slope * dy;
    if (x < 5.0 || x > size.width - 5.0) {
        x = std::clamp(x, 5.0, size.width - 5.0);
        dy = (x - fromScene.x) / slope;
    }
    return Vec2(static_cast<float>(x), static_cast<float>(fromScene.y + dy));
}

PlayChoice PlayBot::choose(const BubbleMain& board, PlayerModel& player) {
    PlayChoice choice;
    Bubble* shooter = board.getCurrentBubble();
    if (!shooter || !board.getMainNode()) return choice;
    const BoardCore& core = board.getCore();
    const Vec2 from = shooter->getPosition();  // board space
    const engine::Size shotSize = shooter->getContentSize();
    const int colours[2] = {shooter->getBubbleColor(),
                            board.getNextBubble() ? board.getNextBubble()->getBubbleColor() : 0};
    const bool canSwap =
        board.getNextBubble() && board.getNextBubble() != shooter && colours[1] != colours[0];

    // Many aims end in the same cell: each cell and colour is tried once.
    std::map<std::pair<std::pair<float, float>, int>, Trial> tried;
    auto trial = [&](double degrees, bool swap) {
        // The x step the board computes from the tap, exactly as the touch handler does.
        const Vec2 tap = tapFor(board, degrees);
        const Vec2 target = board.getMainNode()->convertToNodeSpace(tap);
        const float dy = target.y - from.y;
        if (tap.y < kBottomStrip || dy <= 0) return Trial{};
        const float stepX = (target.x - from.x) / (dy * board.getShotSpeed() / 1800.f);
        const BoardCore::ShotPath path = core.traceShot(from, stepX);
        if (path.reachedTop()) return Trial{};
        Trial t;
        if (core.cell(path.hit).code == Bubble::kElectric) {
            // An electric bubble goes off whatever touches it, and the shot is not counted.
            t.hit = true;
            t.electric = true;
            t.height = path.cell.y;
        } else {
            const int colour = colours[swap ? 1 : 0];
            auto key = std::make_pair(std::make_pair(path.cell.x, path.cell.y), colour);
            auto it = tried.find(key);
            if (it == tried.end())
                it = tried.emplace(key, trySnap(core, path.cell, colour, shotSize)).first;
            t = it->second;
        }
        t.bounces = static_cast<int>(path.bounces.size());
        return t;
    };
    const Aim aim = player.choose(trial, canSwap);
    if (!aim.found) return choice;
    choice.found = true;
    choice.swapFirst = aim.swap;
    choice.degrees = aim.degrees;
    choice.tap = tapFor(board, aim.degrees);
    return choice;
}

PlayChoice PlayBot::choose(const BubbleMain& board) {
    PlayerModel expert(Skill::expert(), 0);
    return choose(board, expert);
}

void PlayBot::closePausePanel(GameHUD* hud) {
    if (hud && hud->isMenuOpen()) hud->menuCallback(hud, GameHUD::TouchType::ENDED);
}

}  // namespace sim
