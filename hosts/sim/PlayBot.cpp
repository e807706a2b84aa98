#include "hosts/sim/PlayBot.h"

#include <algorithm>
#include <vector>

#include "game/BubbleMain.h"
#include "shell/Util.h"

namespace sim {
namespace {

using engine::Vec2;

struct Outcome {
    bool hit = false;
    Vec2 cell;
};

Outcome follow(const BubbleMain& board, const Vec2& from, float stepX) {
    const BoardCore::ShotPath path = board.getCore().traceShot(from, stepX);
    if (path.reachedTop()) return {};
    return {true, path.cell};
}

}  // namespace

PlayChoice PlayBot::choose(const BubbleMain& board) {
    PlayChoice best;
    Bubble* shooter = board.getCurrentBubble();
    if (!shooter || !board.getMainNode()) return best;
    const engine::Size size = Util::screenSize();
    const Vec2 from = shooter->getPosition();  // board space
    const float lift = board.getMainNode()->getPositionY();
    const Vec2 fromScene(from.x, from.y + lift);

    std::vector<std::pair<int, bool>> colours{{shooter->getBubbleColor(), false}};
    Bubble* preview = board.getNextBubble();
    if (preview && preview != shooter && preview->getBubbleColor() != shooter->getBubbleColor())
        colours.emplace_back(preview->getBubbleColor(), true);

    double bestValue = -1e9;
    for (int k = -60; k <= 60; ++k) {
        const float slope = static_cast<float>(k) * 2.5f;  // the x step per frame
        // The farthest on-screen touch along that line.
        float dy = size.height - 20.f - fromScene.y;
        float x = fromScene.x + slope * dy / BubbleMain::kRiseStep;
        if (x < 5.f || x > size.width - 5.f) {
            x = std::clamp(x, 5.f, size.width - 5.f);
            dy = (x - fromScene.x) * BubbleMain::kRiseStep / slope;
        }
        const Vec2 tap(x, fromScene.y + dy);
        if (tap.y < 200.f || dy <= 0.f) continue;
        const Vec2 target = board.getMainNode()->convertToNodeSpace(tap);
        const float stepX =
            (target.x - from.x) / ((target.y - from.y) * board.getShotSpeed() / 1800.f);
        const Outcome outcome = follow(board, from, stepX);
        for (const auto& [colour, swap] : colours) {
            double value;
            int group = 0;
            if (!outcome.hit) {
                value = -100;
            } else {
                group = board.getCore().groupSizeAt(outcome.cell, colour);
                // A pop first, the bigger the better; otherwise a neighbour of its colour, high up.
                value = (group >= 3 ? 1000.0 + 10.0 * group : 10.0 * group) +
                        outcome.cell.y / 10000.0 - (swap ? 0.5 : 0.0);
            }
            if (value > bestValue) {
                bestValue = value;
                best = {swap, tap, group, true};
            }
        }
    }
    return best;
}

}  // namespace sim
