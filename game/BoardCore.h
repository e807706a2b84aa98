// The board's rules on plain data: the bubbles hanging on the board (position, code, size, links,
// search mark) in the list order the rules walk, the anchors, and a grid index for position tests;
// the flight of a shot, snapping, linking and the searches. Held by value: copy it to try a shot
// without touching the scene. Links are ids into the same core, never pointers, so a copy is whole.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/Types.h"
#include "game/BoardRules.h"
#include "game/GridIndex.h"

class BoardCore {
  public:
    using Id = int;
    static constexpr Id kNone = -1;

    struct Cell {
        engine::Vec2 position;  // board space
        int code = 0;
        float width = 0.f;
        float height = 0.f;
        std::vector<Id> links;  // in the order they were made
        bool mark = false;      // set by bubblesConnectedToBase
        bool onBoard = false;   // false once taken off; the id is never reused
    };

    // Where a shot goes: its place at every frame from the start, the frames where a side wall
    // turned it, and how it ends: touching a bubble (with the cell it snaps to) or past the top.
    struct ShotPath {
        std::vector<engine::Vec2> points;  // points[0] is the start; the last is where it ends
        std::vector<size_t> bounces;       // indices into points where the x step flips
        Id hit = kNone;                    // kNone: the shot reached the top of the board
        engine::Vec2 cell;                 // the snap cell beside hit, when there is a hit
        bool reachedTop() const { return hit == kNone; }
    };

    // What an ordinary shot does when it snaps: the group it pops (three or more, in discovery
    // order) and the bubbles that fall after it (in the order they fall).
    struct ShotOutcome {
        Id snapped = kNone;
        std::vector<Id> popped;
        std::vector<Id> fallen;
    };

    explicit BoardCore(const BoardRules& rules = BoardRules());

    const BoardRules& rules() const { return rules_; }

    // ---- state (BoardCore.cpp) ----
    // Appends a bubble to the end of the list, unlinked.
    // Ids rise with each bubble added, so id order is list order.
    Id add(const engine::Vec2& position, int code, float width, float height);
    // Takes a bubble off the list, off the anchors and out of every link list.
    void remove(Id id);
    void setCode(Id id, int code);
    // An anchor may be listed more than once (one entry per matching base point).
    void addAnchor(Id id);
    const std::vector<Id>& anchors() const { return anchors_; }
    // The bubbles on the board in list order.
    std::vector<Id> bubbles() const;
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool contains(Id id) const;
    const Cell& cell(Id id) const { return cells_[static_cast<size_t>(id)]; }
    // Rises with every change, so a caller can tell whether a result it holds is still valid.
    uint64_t revision() const { return revision_; }

    // True when the box of some bubble (its size centred on its position) holds the point.
    bool isBubbleAtPosition(const engine::Vec2& point) const;
    // The first bubble in list order whose centre is at most its width from the point.
    Id firstTouching(const engine::Vec2& point) const;

    // ---- flight and snap (BoardFlight.cpp) ----
    // The flight of a shot from `from` (board space) with stepX per frame: each frame the hit test
    // at the current place, then a turn at a side wall, then the move; past the top it is lost.
    ShotPath traceShot(const engine::Vec2& from, float stepX) const;
    // The cell beside hit that a shot at `shot` snaps to.
    engine::Vec2 nearCell(Id hit, const engine::Vec2& shot) const;
    // The cell of the six around hit (radius r) that a shot at shot snaps to, tried in the order
    // lower left, lower right, right, upper right, upper left, left: the nearest free one, the
    // later in order on a tie. When every free cell is farther than the lower-left cell (which is
    // taken), the nearest free cell still; when all six are taken, the nearest cell.
    template <typename Occupied>
    static engine::Vec2 chooseNearCell(const engine::Vec2& hit, double r, const engine::Vec2& shot,
                                       double rowSpacing, const Occupied& occupied);

    // ---- links and searches (BoardSearch.cpp) ----
    // Links id both ways with every bubble within reach of it (the other's half-width times the
    // link reach), in list order.
    void findLinkedBubbles(Id id);
    // For every bubble in list order: clears its links, then links it afresh.
    void arrangeLinkedBubbles();
    // The same-colour group of start in discovery order; start is in it only when reached back.
    std::vector<Id> findMatchingBubbles(Id start) const;
    // Marks every bubble a link chain from an anchor reaches (an anchor only when reached back).
    void bubblesConnectedToBase();
    // The unmarked bubbles, last to first in list order: the order they fall in.
    std::vector<Id> hangingBubbles() const;
    // The size of the group of `code` that a bubble at `position` would join, itself included,
    // following reach by geometry rather than links.
    int groupSizeAt(const engine::Vec2& position, int code) const;
    // An ordinary shot of `code` snapped at cell: linked, its group popped when it has three or
    // more members, then every bubble cut off from the anchors taken off.
    ShotOutcome snapShot(const engine::Vec2& cell, int code, float width, float height);

  private:
    int bucketOf(float v) const;
    // Calls visit(id) for each bubble whose bucket lies within `radius` of the point, unordered.
    template <typename Visit>
    void forEachNear(const engine::Vec2& point, float radius, const Visit& visit) const;
    // The bubbles within reach of id (by the other's width), sorted in list order.
    std::vector<Id> neighboursOf(Id id) const;
    void unlink(Id id);

    BoardRules rules_;
    std::vector<Cell> cells_;  // indexed by id
    std::vector<Id> anchors_;
    GridIndex grid_;
    float bucketSize_;
    float largest_ = 0.f;  // the largest width or height on the board so far
    size_t count_ = 0;
    uint64_t revision_ = 0;
};

inline int BoardCore::bucketOf(float v) const {
    // Far beyond any board, places share the outermost buckets rather than overflow.
    const float bucket = std::floor(v / bucketSize_);
    return static_cast<int>(std::max(-1.0e6f, std::min(1.0e6f, bucket)));
}

template <typename Visit>
void BoardCore::forEachNear(const engine::Vec2& point, float radius, const Visit& visit) const {
    const int x0 = bucketOf(point.x - radius), x1 = bucketOf(point.x + radius);
    const int y0 = bucketOf(point.y - radius), y1 = bucketOf(point.y + radius);
    for (int bx = x0; bx <= x1; ++bx) {
        for (int by = y0; by <= y1; ++by) {
            if (const std::vector<Id>* bucket = grid_.find(bx, by))
                for (Id id : *bucket) visit(id);
        }
    }
}

template <typename Occupied>
engine::Vec2 BoardCore::chooseNearCell(const engine::Vec2& hit, double r, const engine::Vec2& shot,
                                       double rowSpacing, const Occupied& occupied) {
    // The spacing enters as a float, as the board files were built with it.
    const double row = static_cast<float>(rowSpacing);
    const double offsets[6][2] = {{-1, -row}, {1, -row}, {2, 0}, {1, row}, {-1, row}, {-2, 0}};
    engine::Vec2 cells[6];
    bool taken[6];
    for (int i = 0; i < 6; ++i) {
        cells[i] = engine::Vec2(static_cast<float>(hit.x + r * offsets[i][0]),
                                static_cast<float>(hit.y + r * offsets[i][1]));
        taken[i] = occupied(cells[i]);
    }

    // The bound starts at the lower-left cell's distance.
    int chosen = -1;
    float bound = shot.distance(cells[0]);
    for (int i = 0; i < 6; ++i) {
        const float d = shot.distance(cells[i]);
        if (d <= bound && !taken[i]) {
            chosen = i;
            bound = d;
        }
    }
    if (chosen >= 0) return cells[chosen];

    // Every free cell lies beyond the lower-left one, or none is free.
    bool anyFree = false;
    for (bool t : taken) anyFree = anyFree || !t;
    bound = std::numeric_limits<float>::infinity();
    for (int i = 0; i < 6; ++i) {
        if (anyFree && taken[i]) continue;
        const float d = shot.distance(cells[i]);
        if (d <= bound) {
            chosen = i;
            bound = d;
        }
    }
    return cells[chosen];
}
