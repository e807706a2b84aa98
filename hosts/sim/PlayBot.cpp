/*
 * Turns the live board into a tap for the autoplay bot. The scene's touchable widgets are gathered
 * once per choice, and each candidate aim becomes a tap clear of them where the line allows. The
 * board says what x step that tap would give, and a sweep built from those steps answers the
 * player model's questions about shots. The aim the model picks goes back through the same tap
 * calculation with the same widgets.
 */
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
#include "hosts/sim/ShotSweep.h"

namespace sim {

using engine::Vec2;

std::vector<engine::Widget*> PlayBot::touchableControls() {
    std::vector<engine::Widget*> controls;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return controls;
    // A stack instead of recursion. A disabled widget is not listed itself, but its children are
    // still visited.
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

// Walks the scene anew on every call; choose() passes its own list so that one walk serves all its
// aims.
Vec2 PlayBot::tapFor(const BubbleMain& board, double degrees) {
    return tapFor(board, degrees, touchableControls());
}

Vec2 PlayBot::tapFor(const BubbleMain& board, double degrees,
                     const std::vector<engine::Widget*>& controls) {
    const engine::Size size = Util::screenSize();
    const Vec2 from = board.getCurrentBubble()->getPosition();
    // The shooter's position is relative to the main node, so that node's vertical offset is added
    // to reach scene space.
    const Vec2 fromScene(from.x, from.y + board.getMainNode()->getPositionY());
    const double slope = ShotSweep::slopeOf(degrees);
    double dy = size.height - 20.0 - fromScene.y;
    double x = fromScene.x + slope * dy;
    // Slope is x per unit of y. On a 1080 wide screen, a shooter at x 540 with slope 2 and dy 1500
    // gives x 3540; it is clamped to 1075 and dy becomes 535 / 2 = 267.5, which keeps the tap on
    // the aim line. The division needs a slope other than zero, which holds while the shooter
    // stands inside the margins.
    if (x < 5.0 || x > size.width - 5.0) {
        x = std::clamp(x, 5.0, size.width - 5.0);
        dy = (x - fromScene.x) / slope;
    }
    Vec2 tap(static_cast<float>(x), static_cast<float>(fromScene.y + dy));
    // A control on the line: come nearer the shooter along the same line until the touch is
    // clear of it, never closer than a bubble's rise above the shooter.
    constexpr double kStep = 20.0, kNearest = 300.0;
    // Length of the line per unit of dy, so each step below moves the tap 20 units along the line,
    // not 20 units down.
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
    Bubble* preview = board.getNextBubble();
    // Index 0 is the bubble in the shooter, 1 the preview. Both can be the same bubble, and then
    // there is nothing to swap.
    const int colours[2] = {shooter->getBubbleColor(), preview ? preview->getBubbleColor() : 0};
    const bool canSwap = preview && preview != shooter && colours[1] != colours[0];
    const std::vector<engine::Widget*> controls = touchableControls();

    // The x step each candidate aim's tap gives: the touch handler's own.
    const int steps =
        static_cast<int>(std::lround(PlayerModel::kWidestAim / PlayerModel::kAimStep));
    ShotSweep::AimSteps aimSteps;
    for (int k = -steps; k <= steps; ++k) {
        ShotSweep::AimStep step;
        // Only asks the board; nothing is fired. A tap that would not fire keeps its place in the
        // list.
        step.fires = board.aimStep(tapFor(board, k * PlayerModel::kAimStep, controls), &step.stepX);
        aimSteps.push_back(step);
    }
    const engine::Size size = shooter->getContentSize();
    ShotSweep sweep(core, shooter->getPosition(), aimSteps, size.width, size.height);
    auto trial = [&](double degrees, bool swap) {
        return sweep.trial(degrees, colours[swap ? 1 : 0]);
    };
    // After this shot the player holds the preview (the shooter's own colour after a swap): only
    // then is the next shot known, and only when this one is not the last.
    NextShot next;
    if (preview && preview != shooter && core.movesLeft() > 1)
        next = [&](double degrees, bool swap) {
            // With colours 3 and 5, a plain shot fires 3 and leaves 5; after a swap it fires 5 and
            // leaves 3.
            return sweep.bestNext(degrees, colours[swap ? 1 : 0], colours[swap ? 0 : 1]);
        };
    const Aim aim = player.choose(trial, canSwap, next);
    if (!aim.found) return choice;
    choice.found = true;
    choice.swapFirst = aim.swap;
    choice.degrees = aim.degrees;
    choice.meant = aim.meant;
    choice.tap = tapFor(board, aim.degrees, controls);
    return choice;
}

// The expert is built afresh with seed 0 on each call, so nothing carries over from one choice to
// the next.
PlayChoice PlayBot::choose(const BubbleMain& board) {
    PlayerModel expert(Skill::expert(), 0);
    return choose(board, expert);
}

}  // namespace sim
