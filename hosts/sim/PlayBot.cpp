#include "hosts/sim/PlayBot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "game/BubbleMain.h"
#include "shell/Util.h"

namespace sim {
namespace {

using engine::Vec2;

constexpr double kPi = 3.14159265358979323846;
constexpr float kLinkReach = 2.75f;    // bubbles within this many radii are linked
constexpr float kBottomStrip = 200.f;  // touches below it never fire

// The board as the bot reads it: each bubble's position, code and reach, and which bubbles link.
struct Snapshot {
    std::vector<Vec2> at;
    std::vector<int> code;
    std::vector<float> width;
    std::vector<char> anchor;
    std::vector<std::vector<int>> links;
    float lowest = 0;  // the lowest bubble's y minus its width: no hit is possible below it

    explicit Snapshot(const BubbleMain& board) {
        const auto& bubbles = board.getBubbles();
        const auto& anchors = board.getBaseBubbles();
        lowest = 1e9f;
        for (Bubble* b : bubbles) {
            at.push_back(b->getPosition());
            code.push_back(b->getBubbleColor());
            width.push_back(b->getContentSize().width);
            anchor.push_back(std::find(anchors.begin(), anchors.end(), b) != anchors.end());
            lowest = std::min(lowest, b->getPositionY() - b->getContentSize().width);
        }
        links.resize(at.size());
        for (size_t i = 0; i < at.size(); ++i)
            for (size_t k = i + 1; k < at.size(); ++k)
                if (at[i].distance(at[k]) <= reach(i) || at[i].distance(at[k]) <= reach(k)) {
                    links[i].push_back(static_cast<int>(k));
                    links[k].push_back(static_cast<int>(i));
                }
    }
    float reach(size_t i) const { return width[i] * 0.5f * kLinkReach; }
    // A cell is taken when it lies in some bubble's box, as the board tests it.
    bool taken(const Vec2& p) const {
        for (size_t i = 0; i < at.size(); ++i)
            if (std::fabs(p.x - at[i].x) <= width[i] * 0.5f &&
                std::fabs(p.y - at[i].y) <= width[i] * 0.5f)
                return true;
        return false;
    }
};

struct Flight {
    bool hit = false;
    Vec2 cell;
    int bounces = 0;
};

// The flight of a shot as the board's per-frame step moves it: hit test before the move (the
// first touching bubble in list order), a bounce at the side edges, lost at the top.
Flight follow(const Snapshot& board, float radius, Vec2 at, float stepX) {
    const engine::Size size = Util::screenSize();
    Flight flight;
    for (int frame = 0; frame < 400; ++frame) {
        if (at.y >= size.height + radius) return flight;
        if (at.y >= board.lowest)
            for (size_t i = 0; i < board.at.size(); ++i) {
                if (at.distance(board.at[i]) > board.width[i]) continue;
                const double hr = 0.5 * static_cast<double>(board.width[i]);
                flight.hit = true;
                flight.cell = Bubble::chooseNearCell(
                    board.at[i], hr, at, [&board](const Vec2& p) { return board.taken(p); });
                return flight;
            }
        if (at.x <= radius || at.x >= size.width - radius) {
            stepX = -stepX;
            ++flight.bounces;
        }
        at = Vec2(at.x + stepX, at.y + BubbleMain::kRiseStep);
    }
    return flight;
}

// What a shot of that colour resting at cell pops and drops: its group of the same colour, when
// three or more, pops; then every bubble no longer linked to an anchor falls.
Trial resolve(const Snapshot& board, const Vec2& cell, int colour, float shotReach) {
    Trial trial;
    trial.hit = true;
    trial.height = cell.y;
    const size_t n = board.at.size();
    std::vector<char> inGroup(n, 0);
    std::vector<int> todo;
    for (size_t i = 0; i < n; ++i)
        if (board.code[i] == colour && (cell.distance(board.at[i]) <= board.reach(i) ||
                                        cell.distance(board.at[i]) <= shotReach)) {
            inGroup[i] = 1;
            todo.push_back(static_cast<int>(i));
        }
    trial.touching = static_cast<int>(todo.size());
    int group = 1 + trial.touching;
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        for (int k : board.links[i])
            if (!inGroup[k] && board.code[k] == colour) {
                inGroup[k] = 1;
                ++group;
                todo.push_back(k);
            }
    }
    if (group < 3) return trial;
    trial.popped = group;
    std::vector<char> held(n, 0);
    for (size_t i = 0; i < n; ++i)
        if (board.anchor[i] && !inGroup[i]) {
            held[i] = 1;
            todo.push_back(static_cast<int>(i));
        }
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        for (int k : board.links[i])
            if (!held[k] && !inGroup[k]) {
                held[k] = 1;
                todo.push_back(k);
            }
    }
    for (size_t i = 0; i < n; ++i) trial.dropped += !held[i] && !inGroup[i];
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
    const Snapshot snapshot(board);
    const Vec2 from = shooter->getPosition();  // board space
    const float radius = board.getBubbleRadius();
    const float shotReach = shooter->getContentSize().width * 0.5f * kLinkReach;
    const int colours[2] = {shooter->getBubbleColor(),
                            board.getNextBubble() ? board.getNextBubble()->getBubbleColor() : 0};
    const bool canSwap =
        board.getNextBubble() && board.getNextBubble() != shooter && colours[1] != colours[0];

    // Many aims end in the same cell: each cell and colour is resolved once.
    std::map<std::pair<std::pair<float, float>, int>, Trial> resolved;
    auto trial = [&](double degrees, bool swap) {
        // The x step the board computes from the tap, exactly as the touch handler does.
        const Vec2 tap = tapFor(board, degrees);
        const Vec2 target = board.getMainNode()->convertToNodeSpace(tap);
        const float dy = target.y - from.y;
        if (tap.y < kBottomStrip || dy <= 0) return Trial{};
        const float stepX = (target.x - from.x) / (dy * board.getShotSpeed() / 1800.f);
        const Flight flight = follow(snapshot, radius, from, stepX);
        if (!flight.hit) return Trial{};
        const int colour = colours[swap ? 1 : 0];
        auto key = std::make_pair(std::make_pair(flight.cell.x, flight.cell.y), colour);
        auto it = resolved.find(key);
        if (it == resolved.end())
            it = resolved.emplace(key, resolve(snapshot, flight.cell, colour, shotReach)).first;
        Trial t = it->second;
        t.bounces = flight.bounces;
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

}  // namespace sim
