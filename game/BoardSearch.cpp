/*
 * Works out which bubbles touch, which form a group of one code and which still hang from an
 * anchor, then pops groups and drops what is loose. Links are built from distances and stored in
 * the cells; the group and anchor searches walk those links, so linking has to come first. A real
 * shot is added, linked and collapsed in that order. countSnap and groupSizeAt answer for a shot
 * that is only imagined, without changing a cell.
 */
#include <algorithm>
#include <deque>

#include "game/BoardCore.h"

using engine::Vec2;

// How far from a point to look for bubbles that may link to it: the reach of the widest bubble.
float BoardCore::linkSearchRadius() const {
    // The extra 1 leaves room for rounding; withinLinkReach makes the exact choice afterwards.
    // With largest_ 60 and linkReach 1.2 the radius is 0.5 * 60 * 1.2 + 1 = 37.
    return static_cast<float>(0.5 * static_cast<double>(largest_) * rules_.linkReach) + 1.f;
}

// Whether a bubble at `at` reaches c: within linkReach half-widths of c.
bool BoardCore::withinLinkReach(const Vec2& at, const Cell& c) const {
    // Only c's width counts, so between bubbles of unequal width the test can hold one way and
    // fail the other.
    const double reach = static_cast<double>(c.width) * 0.5 * rules_.linkReach;
    return static_cast<double>(at.distance(c.position)) <= reach;
}

std::vector<BoardCore::Id> BoardCore::neighboursOf(Id id) const {
    const Cell& me = cell(id);
    std::vector<Id> found;
    forEachNear(me.position, linkSearchRadius(), [&](Id other) {
        if (other != id && withinLinkReach(me.position, cell(other))) found.push_back(other);
    });
    // Sorting makes the result independent of the order in which forEachNear visits the bubbles.
    std::sort(found.begin(), found.end());
    return found;
}

// Links both sides, so the neighbours learn of a new bubble without a search of their own. The
// revision goes up even when no link was new, and BubbleMain::update then traces a running flight
// again.
void BoardCore::findLinkedBubbles(Id id) {
    if (!contains(id)) return;
    auto addLink = [this](Id from, Id to) {
        auto& links = cells_[static_cast<size_t>(from)].links;
        if (std::find(links.begin(), links.end(), to) == links.end()) links.push_back(to);
    };
    for (Id other : neighboursOf(id)) {
        addLink(id, other);
        addLink(other, id);
    }
    ++revision_;
}

void BoardCore::arrangeLinkedBubbles() {
    for (Id id : bubbles()) {
        cells_[static_cast<size_t>(id)].links.clear();
        findLinkedBubbles(id);
    }
}

// Breadth-first walk over links of equal code. The start is queued but not flagged, so it joins
// only when a matching neighbour links back to it: a lone bubble gives an empty group, 7 linked to
// a matching 8 gives 8, then 7.
std::vector<BoardCore::Id> BoardCore::findMatchingBubbles(Id start) const {
    std::vector<Id> group;
    if (!contains(start)) return group;
    const int code = cell(start).code;
    std::vector<char> inGroup(cells_.size(), 0);
    std::deque<Id> queue{start};
    while (!queue.empty()) {
        const Id x = queue.front();
        queue.pop_front();
        for (Id n : cell(x).links) {
            if (cell(n).code != code || inGroup[static_cast<size_t>(n)]) continue;
            inGroup[static_cast<size_t>(n)] = 1;
            queue.push_back(n);
            group.push_back(n);
        }
    }
    return group;
}

// Old marks are cleared first, because the falls are decided by them. An anchor is not marked for
// being one: a link from a neighbour has to lead back to it.
void BoardCore::bubblesConnectedToBase() {
    for (Cell& c : cells_) c.mark = false;
    std::deque<Id> queue;
    for (Id anchor : anchors_) {
        queue.push_back(anchor);
        while (!queue.empty()) {
            const Id x = queue.front();
            queue.pop_front();
            for (Id n : cell(x).links) {
                Cell& c = cells_[static_cast<size_t>(n)];
                if (c.mark) continue;
                c.mark = true;
                queue.push_back(n);
            }
        }
    }
}

std::vector<BoardCore::Id> BoardCore::hangingBubbles() const {
    std::vector<Id> hanging;
    for (size_t i = cells_.size(); i-- > 0;)
        if (cells_[i].onBoard && !cells_[i].mark) hanging.push_back(static_cast<Id>(i));
    return hanging;
}

int BoardCore::groupSizeAt(const Vec2& position, int code) const {
    std::vector<char> seen(cells_.size(), 0);
    std::vector<Vec2> frontier{position};
    const float radius = linkSearchRadius();
    // The imagined bubble counts itself, so the answer is 1 when nothing matches, where
    // findMatchingBubbles would give an empty group.
    int size = 1;
    while (!frontier.empty()) {
        const Vec2 at = frontier.back();
        frontier.pop_back();
        forEachNear(at, radius, [&](Id id) {
            const Cell& c = cell(id);
            if (seen[static_cast<size_t>(id)] || c.code != code || !withinLinkReach(at, c)) return;
            seen[static_cast<size_t>(id)] = 1;
            ++size;
            frontier.push_back(c.position);
        });
    }
    return size;
}

BoardCore::ShotOutcome BoardCore::snapShot(const Vec2& cell, int code, float width, float height) {
    ShotOutcome outcome;
    outcome.snapped = add(cell, code, width, height);
    findLinkedBubbles(outcome.snapped);
    // Events queued before this point belong to earlier steps and must stay out of the outcome.
    const size_t first = events_.size();
    collapseMatchingBubbles(outcome.snapped);
    for (size_t i = first; i < events_.size(); ++i) {
        if (events_[i].kind == BoardEvent::Kind::PopMember) outcome.popped.push_back(events_[i].id);
        if (events_[i].kind == BoardEvent::Kind::Fall) outcome.fallen.push_back(events_[i].id);
    }
    return outcome;
}

// Raising trial empties all three arrays at once: an entry counts as set only while its stamp
// equals the current trial.
void BoardCore::SnapScratch::begin(size_t ids) {
    if (++trial == 0) {
        // The stamps wrapped: no old one may pass for the new trial's.
        inGroup.assign(inGroup.size(), 0);
        held.assign(held.size(), 0);
        nearShot.assign(nearShot.size(), 0);
        trial = 1;
    }
    if (inGroup.size() < ids) {
        inGroup.resize(ids, 0);
        held.resize(ids, 0);
        nearShot.resize(ids, 0);
    }
    shotLinks.clear();
    queue.clear();
}

// Predicts the counts snapShot would produce. Though const, it writes the board's snapScratch_, so
// calls on one board must not overlap.
BoardCore::SnapCount BoardCore::countSnap(const Vec2& at, int code) const {
    SnapScratch& s = snapScratch_;
    const Id shot = static_cast<Id>(cells_.size());  // the id add would give it
    s.begin(cells_.size() + 1);
    const uint32_t now = s.trial;
    // The shot's links as findLinkedBubbles makes them; each of those bubbles links back.
    forEachNear(at, linkSearchRadius(), [&](Id other) {
        if (!withinLinkReach(at, cell(other))) return;
        s.shotLinks.push_back(other);
        s.nearShot[static_cast<size_t>(other)] = now;
    });
    auto codeOfId = [&](Id id) { return id == shot ? code : cell(id).code; };
    // The shot has no cell: its links come from shotLinks, and the links back to it from the
    // nearShot stamps.
    auto forEachLink = [&](Id x, auto&& visit) {
        if (x == shot) {
            for (Id n : s.shotLinks) visit(n);
            return;
        }
        for (Id n : cell(x).links) visit(n);
        if (s.nearShot[static_cast<size_t>(x)] == now) visit(shot);
    };

    // The group, as findMatchingBubbles finds it from the shot.
    int group = 0;
    s.queue.push_back(shot);
    // Walked by index, since the visit appends to the queue and may move its storage.
    for (size_t next = 0; next < s.queue.size(); ++next) {
        forEachLink(s.queue[next], [&](Id n) {
            if (codeOfId(n) != code || s.inGroup[static_cast<size_t>(n)] == now) return;
            s.inGroup[static_cast<size_t>(n)] = now;
            s.queue.push_back(n);
            ++group;
        });
    }
    SnapCount count;
    if (group < rules_.minGroup) return count;
    count.popped = group;

    // Held, as bubblesConnectedToBase marks them once the group is off (and out of the anchors):
    // what a link chain from an anchor reaches.
    int held = 0;
    for (Id anchor : anchors_) {
        if (s.inGroup[static_cast<size_t>(anchor)] == now) continue;
        s.queue.clear();
        s.queue.push_back(anchor);
        for (size_t next = 0; next < s.queue.size(); ++next) {
            forEachLink(s.queue[next], [&](Id n) {
                const size_t i = static_cast<size_t>(n);
                if (s.inGroup[i] == now || s.held[i] == now) return;
                s.held[i] = now;
                s.queue.push_back(n);
                ++held;
            });
        }
    }
    // Every bubble left that is not held falls: the board's and the shot, less the group.
    count.fallen = static_cast<int>(count_) + 1 - group - held;
    // With 20 bubbles on the board, a group of 3 and 15 held, fallen is 20 + 1 - 3 - 15 = 3.
    return count;
}

// A group below minGroup ends here with no event, no points and no falls. Otherwise the group is
// removed before the anchor search, so that nothing is held through it.
void BoardCore::collapseMatchingBubbles(Id shot) {
    const std::vector<Id> group = findMatchingBubbles(shot);
    const int size = static_cast<int>(group.size());
    if (size < rules_.minGroup) return;
    emit(BoardEvent::Kind::Pop, -1, size);
    for (int k = 0; k < size; ++k) {
        addScore(popScore());
        remove(group[static_cast<size_t>(k)]);
        emit(BoardEvent::Kind::PopMember, group[static_cast<size_t>(k)], k);
    }
    addScore(rules_.groupBonusPerMember * size);
    bubblesConnectedToBase();
    // Last to first; past the first fallExtraAfter bubbles visited (held or not), a fall earns
    // the extra points too.
    const std::vector<Id> list = bubbles();
    const size_t m = list.size();
    for (size_t i = 1; i <= m; ++i) {
        const Id id = list[m - i];
        if (cell(id).mark) continue;
        // With fallExtraAfter 10, the 10th bubble visited earns nothing extra; the 11th does, if
        // it falls.
        if (i > static_cast<size_t>(rules_.fallExtraAfter)) addScore(rules_.fallExtraPoints);
        addScore(fallScore(cell(id).code));
        fall(id, BoardEvent::Cause::Dropped);
    }
    screenColors(0);
}

void BoardCore::clearHangingBubbles() {
    bubblesConnectedToBase();
    for (Id id : hangingBubbles()) fall(id, BoardEvent::Cause::Dropped);
    screenColors(0);
}

// Until bubblesConnectedToBase runs again, hangingBubbles would list the whole board.
void BoardCore::resetMarks() {
    for (Cell& c : cells_) c.mark = false;
}
