#include "hosts/sim/PlayBot.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "common/Util.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"
#include "game/BoardCore.h"
#include "game/BubbleMain.h"

namespace sim {
namespace {

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;

// What a shot of that colour snapped at cell does, counted on the board's core as it stands.
Trial trySnap(const BoardCore& core, const Vec2& cell, int colour) {
    Trial trial;
    trial.hit = true;
    trial.height = cell.y;
    const BoardCore::SnapCount count = core.countSnap(cell, colour);
    if (count.popped >= 3) {
        trial.popped = count.popped;
        trial.dropped = count.fallen;
    } else {
        trial.touching = core.groupSizeAt(cell, colour) - 1;
    }
    return trial;
}

// The x per unit of rise of an aim; the candidate aims' slopes are kept, worked out once.
double slopeOf(double degrees) {
    constexpr int kSteps = static_cast<int>(PlayerModel::kWidestAim / PlayerModel::kAimStep);
    static const std::vector<double> candidates = [] {
        std::vector<double> slopes;
        for (int k = -kSteps; k <= kSteps; ++k)
            slopes.push_back(std::tan(k * PlayerModel::kAimStep * kPi / 180.0));
        return slopes;
    }();
    const long k = std::lround(degrees / PlayerModel::kAimStep);
    if (k >= -kSteps && k <= kSteps && k * PlayerModel::kAimStep == degrees)
        return candidates[static_cast<size_t>(k + kSteps)];
    return std::tan(degrees * kPi / 180.0);
}

}  // namespace

std::vector<engine::Widget*> PlayBot::touchableControls() {
    std::vector<engine::Widget*> controls;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return controls;
    std::vector<engine::Node*> todo = {scene};
    while (!todo.empty()) {
        engine::Node* node = todo.back();
        todo.pop_back();
        if (!node->isVisible()) continue;  // nothing under a hidden node takes a touch
        auto* widget = dynamic_cast<engine::Widget*>(node);
        if (widget && widget->isTouchEnabled() && widget->isEnabled()) controls.push_back(widget);
        for (engine::Node* child : node->getChildren()) todo.push_back(child);
    }
    return controls;
}

bool PlayBot::onControl(const std::vector<engine::Widget*>& controls, const Vec2& point) {
    for (engine::Widget* control : controls)
        if (control->acceptsTouchAt(point)) return true;
    return false;
}

Vec2 PlayBot::tapFor(const BubbleMain& board, double degrees) {
    return tapFor(board, degrees, touchableControls());
}

Vec2 PlayBot::tapFor(const BubbleMain& board, double degrees,
                     const std::vector<engine::Widget*>& controls) {
    const engine::Size size = Util::screenSize();
    const Vec2 from = board.getCurrentBubble()->getPosition();
    const Vec2 fromScene(from.x, from.y + board.getMainNode()->getPositionY());
    const double slope = slopeOf(degrees);
    double dy = size.height - 20.0 - fromScene.y;
    double x = fromScene.x + slope * dy;
    if (x < 5.0 || x > size.width - 5.0) {
        x = std::clamp(x, 5.0, size.width - 5.0);
        dy = (x - fromScene.x) / slope;
    }
    Vec2 tap(static_cast<float>(x), static_cast<float>(fromScene.y + dy));
    // A control on the line: come nearer the shooter along the same line until the touch is
    // clear of it, never closer than a bubble's rise above the shooter.
    constexpr double kStep = 20.0, kNearest = 300.0;
    const double along = std::sqrt(1.0 + slope * slope);
    while (onControl(controls, tap) && dy * along > kNearest + kStep) {
        dy -= kStep / along;
        tap = Vec2(static_cast<float>(fromScene.x + slope * dy),
                   static_cast<float>(fromScene.y + dy));
    }
    return tap;
}

PlayChoice PlayBot::choose(const BubbleMain& board, PlayerModel& player) {
    PlayChoice choice;
    Bubble* shooter = board.getCurrentBubble();
    if (!shooter || !board.getMainNode()) return choice;
    const BoardCore& core = board.getCore();
    const Vec2 from = shooter->getPosition();  // board space
    const int colours[2] = {shooter->getBubbleColor(),
                            board.getNextBubble() ? board.getNextBubble()->getBubbleColor() : 0};
    const bool canSwap =
        board.getNextBubble() && board.getNextBubble() != shooter && colours[1] != colours[0];
    const std::vector<engine::Widget*> controls = touchableControls();

    // Many aims end in the same cell: each cell and colour is tried once. Neighbouring aims
    // mostly end in the same cell, so the search starts from the latest.
    struct Tried {
        Vec2 cell;
        int colour;
        Trial trial;
    };
    std::vector<Tried> tried;
    auto snapped = [&](const Vec2& cell, int colour) -> const Trial& {
        for (auto it = tried.rbegin(); it != tried.rend(); ++it)
            if (it->cell == cell && it->colour == colour) return it->trial;
        tried.push_back({cell, colour, trySnap(core, cell, colour)});
        return tried.back().trial;
    };
    // The player tries both colours at each aim in turn: the flight, which is the same for
    // both, is flown once.
    struct Flight {
        double degrees = 0.0;
        bool fires = false;  // false: the tap lies where no touch fires a shot
        BoardCore::ShotEnd end;
    } flown;
    bool anyFlown = false;
    auto flightAt = [&](double degrees) -> const Flight& {
        if (anyFlown && flown.degrees == degrees) return flown;
        anyFlown = true;
        flown = Flight{degrees, false, {}};
        // The x step the board computes from the tap: the touch handler's own.
        float stepX = 0.f;
        if (!board.aimStep(tapFor(board, degrees, controls), &stepX)) return flown;
        flown.fires = true;
        flown.end = core.shotEnd(from, stepX);
        return flown;
    };
    auto trial = [&](double degrees, bool swap) {
        const Flight& flight = flightAt(degrees);
        const BoardCore::ShotEnd& end = flight.end;
        if (!flight.fires || end.reachedTop()) return Trial{};
        Trial t;
        if (core.cell(end.hit).code == Bubble::kElectric) {
            // An electric bubble goes off whatever touches it, and the shot is not counted.
            t.hit = true;
            t.electric = true;
            t.height = end.cell.y;
        } else {
            t = snapped(end.cell, colours[swap ? 1 : 0]);
        }
        t.bounces = end.bounces;
        t.path = (end.cell.y - from.y) * std::sqrt(1.0 + slopeOf(degrees) * slopeOf(degrees));
        return t;
    };
    const Aim aim = player.choose(trial, canSwap);
    if (!aim.found) return choice;
    choice.found = true;
    choice.swapFirst = aim.swap;
    choice.degrees = aim.degrees;
    choice.tap = tapFor(board, aim.degrees, controls);
    return choice;
}

PlayChoice PlayBot::choose(const BubbleMain& board) {
    PlayerModel expert(Skill::expert(), 0);
    return choose(board, expert);
}

}  // namespace sim
