#include "hosts/sim/PlayBot.h"

#include <algorithm>
#include <cmath>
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

// The flight of a shot as the board's per-frame step moves it: hit test before the move, a bounce
// at the side edges, lost at the top.
Outcome follow(const BubbleMain& board, Vec2 at, float stepX) {
    const engine::Size size = Util::screenSize();
    const float r = board.getBubbleRadius();
    const auto& bubbles = board.getBubbles();
    for (int frame = 0; frame < 400; ++frame) {
        if (at.y >= size.height + r) return {};
        for (Bubble* b : bubbles) {
            if (at.distance(b->getPosition()) <= b->getContentSize().width) {
                const double hr = 0.5 * static_cast<double>(b->getContentSize().width);
                Vec2 cell = Bubble::chooseNearCell(
                    b->getPosition(), hr, at,
                    [&board](const Vec2& p) { return board.isBubbleAtPosition(p); });
                return {true, cell};
            }
        }
        if (at.x <= r || at.x >= size.width - r) stepX = -stepX;
        at = Vec2(at.x + stepX, at.y + BubbleMain::kRiseStep);
    }
    return {};
}

// Size of the group of that colour a shot snapped at cell would join, the shot included.
int groupAt(const BubbleMain& board, const Vec2& cell, int color) {
    const auto& bubbles = board.getBubbles();
    std::vector<char> seen(bubbles.size(), 0);
    std::vector<Vec2> frontier{cell};
    int size = 1;
    while (!frontier.empty()) {
        Vec2 at = frontier.back();
        frontier.pop_back();
        for (size_t i = 0; i < bubbles.size(); ++i) {
            Bubble* b = bubbles.at(i);
            if (seen[i] || b->getBubbleColor() != color) continue;
            const double reach = static_cast<double>(b->getContentSize().width) * 0.5 * 2.75;
            if (static_cast<double>(at.distance(b->getPosition())) > reach) continue;
            seen[i] = 1;
            ++size;
            frontier.push_back(b->getPosition());
        }
    }
    return size;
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
                group = groupAt(board, outcome.cell, colour);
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
