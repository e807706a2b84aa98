#include "game/BoardCore.h"

using engine::Vec2;

BoardCore::ShotPath BoardCore::traceShot(const Vec2& from, float stepX) const {
    ShotPath path;
    const float r = rules_.bubbleRadius;
    Vec2 at = from;
    // The shot rises every frame, so the loop ends at the top at the latest.
    for (;;) {
        path.points.push_back(at);
        if (at.y >= rules_.fieldHeight + r) return path;
        // The first touching bubble in list order, not the nearest, tested where the shot stands
        // before this frame's move.
        const Id hit = firstTouching(at);
        if (hit != kNone) {
            path.hit = hit;
            path.cell = nearCell(hit, at);
            return path;
        }
        if (at.x <= r || at.x >= rules_.fieldWidth - r) {
            stepX = -stepX;
            path.bounces.push_back(path.points.size() - 1);
        }
        at = Vec2(at.x + stepX, at.y + rules_.riseStep);
    }
}

Vec2 BoardCore::nearCell(Id hit, const Vec2& shot) const {
    const Cell& c = cell(hit);
    const double r = 0.5 * static_cast<double>(c.width);
    return chooseNearCell(c.position, r, shot, rules_.rowSpacing,
                          [this](const Vec2& p) { return isBubbleAtPosition(p); });
}
