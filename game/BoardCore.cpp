/*
 * Keeps the bubbles of a board and the running game's counters. An id is an index into cells_;
 * removal only marks the cell as off the board, so other ids stay valid until clearBoard. The
 * grid, the links and the anchors refer to cells by id and must change along with them. Changes to
 * the board raise revision_, while score changes are queued as events until takeEvents collects
 * them.
 */
#include "game/BoardCore.h"

#include <algorithm>
#include <cmath>

using engine::Vec2;

BoardCore::BoardCore(const BoardRules& rules)
    : rules_(rules), bucketSize_(std::max(1.f, 6.f * rules.bubbleRadius)) {}

BoardCore::Id BoardCore::add(const Vec2& position, int code, float width, float height) {
    const Id id = static_cast<Id>(cells_.size());
    Cell c;
    c.position = position;
    c.code = code;
    c.width = width;
    c.height = height;
    c.onBoard = true;
    cells_.push_back(std::move(c));
    grid_.insert(bucketOf(position.x), bucketOf(position.y), id);
    // Only grows until clearBoard, so after a removal it may exceed what is left; searches then
    // reach wider but miss nothing.
    largest_ = std::max(largest_, std::max(width, height));
    ++count_;
    ++revision_;
    return id;
}

bool BoardCore::contains(Id id) const {
    return id >= 0 && static_cast<size_t>(id) < cells_.size() &&
           cells_[static_cast<size_t>(id)].onBoard;
}

// Links run both ways, so the id is erased from each neighbour's list before its own is emptied.
void BoardCore::unlink(Id id) {
    Cell& c = cells_[static_cast<size_t>(id)];
    for (Id n : c.links) {
        auto& theirs = cells_[static_cast<size_t>(n)].links;
        theirs.erase(std::remove(theirs.begin(), theirs.end(), id), theirs.end());
    }
    c.links.clear();
}

void BoardCore::remove(Id id) {
    if (!contains(id)) return;
    unlink(id);
    Cell& c = cells_[static_cast<size_t>(id)];
    c.onBoard = false;
    c.mark = false;
    // The bucket is found from the position, which must still be the one the bubble was filed
    // under.
    grid_.erase(bucketOf(c.position.x), bucketOf(c.position.y), id);
    anchors_.erase(std::remove(anchors_.begin(), anchors_.end(), id), anchors_.end());
    --count_;
    ++revision_;
}

void BoardCore::setCode(Id id, int code) {
    if (!contains(id)) return;
    cells_[static_cast<size_t>(id)].code = code;
    ++revision_;
}

void BoardCore::addAnchor(Id id) {
    if (!contains(id)) return;
    anchors_.push_back(id);
    ++revision_;
}

std::vector<BoardCore::Id> BoardCore::bubbles() const {
    // Ids rise with list order and are never reused, so the live ids in id order are the list.
    std::vector<Id> list;
    list.reserve(count_);
    for (size_t i = 0; i < cells_.size(); ++i)
        if (cells_[i].onBoard) list.push_back(static_cast<Id>(i));
    return list;
}

bool BoardCore::isBubbleAtPosition(const Vec2& point) const {
    // A box holding the point has its centre at most half the largest size away, give or take
    // the rounding of its edges, which the one unit of margin covers.
    return anyNear(point, 0.5f * largest_ + 1.f, [&](Id id) {
        const Cell& c = cells_[static_cast<size_t>(id)];
        // The box of an upright sprite of scale 1, in the float steps its transform takes.
        const float minX = c.position.x - 0.5f * c.width;
        const float minY = c.position.y - 0.5f * c.height;
        const float maxX = minX + ((c.width + minX) - minX);
        const float maxY = minY + ((c.height + minY) - minY);
        return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
    });
}

// Touching means the centre is at most one bubble width away, the limit included. The lowest id
// wins whatever order the grid visits: with 7 and 3 both in reach, the result is 3.
BoardCore::Id BoardCore::firstTouching(const Vec2& point) const {
    Id first = kNone;
    forEachNear(point, largest_, [&](Id id) {
        const Cell& c = cells_[static_cast<size_t>(id)];
        if (point.distance(c.position) > c.width) return;
        if (first == kNone || id < first) first = id;
    });
    return first;
}

// ---- the game ----

std::vector<BoardEvent> BoardCore::takeEvents() {
    std::vector<BoardEvent> taken;
    // The swap leaves the queue empty, so each event is handed out once, in the order emitted.
    taken.swap(events_);
    return taken;
}

void BoardCore::emit(BoardEvent::Kind kind, int id, int value) {
    BoardEvent event;
    event.kind = kind;
    event.id = id;
    event.value = value;
    events_.push_back(event);
}

// Resets the counters only; bubbles and queued events stay. With colors 5 the colours in play
// become 1 to 5, with 0 none.
void BoardCore::startGame(int shots, int colors, bool timed) {
    shots_ = shots;
    movesLeft_ = shots;
    levelColors_ = colors;
    timed_ = timed;
    colorsInPlay_.clear();
    for (int c = 1; c <= colors; ++c) colorsInPlay_.push_back(c);
    score_ = 0;
    shiftedRows_ = 0;
    scrollDecided_ = false;
    attempt_ = 1;
    gameEnded_ = false;
    shooting_ = false;
}

void BoardCore::clearBoard() {
    cells_.clear();
    anchors_.clear();
    grid_.clear();
    largest_ = 0.f;
    count_ = 0;
    ++revision_;
}

int BoardCore::drawColor() {
    // The draw is taken before the cases below, so each call uses up one, even when the result is
    // 0. Being unsigned, it cannot give a negative index.
    const unsigned long draw = draw_.fn ? static_cast<unsigned long>(draw_.fn()) : 0ul;
    // With colours 2, 4, 5 in play, a draw of 7 gives index 1, colour 4. With none in play and
    // five level colours, the same draw gives 1 + 2 = 3.
    if (!colorsInPlay_.empty()) return colorsInPlay_[draw % colorsInPlay_.size()];
    if (levelColors_ < 1) return 0;
    return 1 + static_cast<int>(draw % static_cast<unsigned long>(levelColors_));
}

int BoardCore::fallScore(int code) const {
    // The last ordinary colour itself still earns the ordinary points.
    return code <= rules_.lastOrdinaryColor ? rules_.fallPoints : rules_.specialFallPoints;
}

void BoardCore::addScore(int points) {
    score_ += points;
    // The event carries the points just added, not the total; -1 stands for no bubble.
    emit(BoardEvent::Kind::Score, -1, points);
}
