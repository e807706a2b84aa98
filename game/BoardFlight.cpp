#include "game/BoardCore.h"

#include <algorithm>
#include <limits>

using engine::Vec2;

template <typename Recorder>
void BoardCore::fly(const Vec2& from, float stepX, Recorder& recorder) const {
    const float r = rules_.bubbleRadius;
    const float top = rules_.fieldHeight + r, left = r, right = rules_.fieldWidth - r;
    const float rise = rules_.riseStep;
    // No bubble reaches below this height, so the hit test waits until the shot has risen to it;
    // one unit of margin keeps the rounding of the distance test on the safe side.
    const float testFrom = lowestReach() - 1.f;
    // The place is two plain numbers, so that the frames below the board run in registers.
    float x = from.x, y = from.y;
    // The shot rises every frame, so the loop ends at the top at the latest.
    for (;;) {
        recorder.place(Vec2(x, y));
        if (y >= top) return;
        // The first touching bubble in list order, not the nearest, tested where the shot stands
        // before this frame's move.
        if (!(y < testFrom)) {
            const Vec2 at(x, y);
            const Id hit = firstTouching(at);
            if (hit != kNone) {
                recorder.hit(hit, nearCell(hit, at));
                return;
            }
        }
        if (x <= left || x >= right) {
            stepX = -stepX;
            recorder.turn();
        }
        x = x + stepX;
        y = y + rise;
    }
}

BoardCore::ShotPath BoardCore::traceShot(const Vec2& from, float stepX) const {
    struct Tracer {
        ShotPath path;
        void place(const Vec2& at) { path.points.push_back(at); }
        void turn() { path.bounces.push_back(path.points.size() - 1); }
        void hit(Id id, const Vec2& cell) {
            path.hit = id;
            path.cell = cell;
        }
    } tracer;
    // Room for every frame up to the top at once: a flight rises one step each frame.
    const float rises = (rules_.fieldHeight + rules_.bubbleRadius - from.y) / rules_.riseStep;
    if (rises > 0.f && rises < 1.0e5f) tracer.path.points.reserve(static_cast<size_t>(rises) + 2);
    fly(from, stepX, tracer);
    return std::move(tracer.path);
}

BoardCore::ShotEnd BoardCore::shotEnd(const Vec2& from, float stepX) const {
    struct Ender {
        ShotEnd end;
        void place(const Vec2&) {}
        void turn() { ++end.bounces; }
        void hit(Id id, const Vec2& cell) {
            end.hit = id;
            end.cell = cell;
        }
    } ender;
    fly(from, stepX, ender);
    return ender.end;
}

float BoardCore::lowestReach() const {
    if (lowestReachRevision_ != revision_) {
        float lowest = std::numeric_limits<float>::infinity();
        for (const Cell& c : cells_)
            if (c.onBoard) lowest = std::min(lowest, c.position.y - c.width);
        lowestReach_ = lowest;
        lowestReachRevision_ = revision_;
    }
    return lowestReach_;
}

Vec2 BoardCore::nearCell(Id hit, const Vec2& shot) const {
    NearCache& cache = nearCache_;
    if (cache.revision != revision_) {
        cache.revision = revision_;
        cache.known.assign(cells_.size(), false);
        cache.cells.resize(cells_.size());
    }
    const size_t at = static_cast<size_t>(hit);
    if (!cache.known[at]) {
        const Cell& c = cell(hit);
        const double r = 0.5 * static_cast<double>(c.width);
        cache.cells[at] = nearCells(c.position, r, rules_.rowSpacing, rules_.bubbleRadius,
                                    rules_.fieldWidth - rules_.bubbleRadius,
                                    [this](const Vec2& p) { return isBubbleAtPosition(p); });
        cache.known[at] = true;
    }
    return chooseNearCell(cache.cells[at], shot);
}

Vec2 BoardCore::chooseNearCell(const NearCells& near, const Vec2& shot) {
    // The bound starts at the lower-left cell's distance.
    int chosen = -1;
    float bound = shot.distance(near.cells[0]);
    for (int i = 0; i < 6; ++i) {
        const float d = shot.distance(near.cells[i]);
        if (d <= bound && !near.taken[i]) {
            chosen = i;
            bound = d;
        }
    }
    if (chosen >= 0) return near.cells[chosen];

    // Every free cell lies beyond the lower-left one, or none is free: then the nearest cell
    // inside the walls.
    bool anyFree = false;
    for (bool t : near.taken) anyFree = anyFree || !t;
    bound = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 6; ++i) {
        if (anyFree && near.taken[i]) continue;
        if (near.anyInside && near.outside[i]) continue;
        const float d = shot.distance(near.cells[i]);
        if (d <= bound) {
            chosen = i;
            bound = d;
        }
    }
    return near.cells[chosen];
}

const BoardCore::ShotPath& BoardCore::fire(const Vec2& from, float stepX, float width,
                                           float height) {
    fired_ = true;
    shooting_ = true;
    shotAt_ = from;
    // Room for what the shot can report: a pop or a fall and a score for each bubble, and a few
    // more for the snap, the loading and the scroll.
    events_.reserve(events_.size() + 3 * count_ + 16);
    shotWidth_ = width;
    shotHeight_ = height;
    flight_ = traceShot(from, stepX);
    return flight_;
}

bool BoardCore::resolveFlight() {
    if (!flight_.points.empty()) shotAt_ = flight_.points.back();
    if (flight_.reachedTop() || !contains(flight_.hit)) {
        loseShot();
        return true;
    }
    return resolveShot(flight_.hit);
}

void BoardCore::loseShot() {
    shooting_ = false;
    BoardEvent event;
    event.kind = BoardEvent::Kind::Lost;
    event.token = current_;
    events_.push_back(event);
}

bool BoardCore::resolveShot(Id hit) {
    // An electric bubble goes off whatever touches it, power-ups included.
    if (cell(hit).code == kElectric) {
        powerUpElectrify(hit);
        return false;
    }
    const int code = codeOf(current_);
    if (code == kRainbow) {
        powerUpRainbow(hit);
        return false;
    }
    if (code == kBomb) {
        powerUpBomb(hit);
        return false;
    }
    shotAt_ = nearCell(hit, shotAt_);
    shooting_ = false;
    const Id shot = add(shotAt_, code, shotWidth_, shotHeight_);
    BoardEvent snap;
    snap.kind = BoardEvent::Kind::Snap;
    snap.id = shot;
    snap.token = current_;
    snap.at = shotAt_;
    events_.push_back(snap);
    findLinkedBubbles(shot);
    collapseMatchingBubbles(shot);
    return true;
}
