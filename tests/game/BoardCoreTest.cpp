// The board core alone, without a scene: the traced flight (rise, wall turns, the top, the first
// touching bubble in list order, its end alone as the traced path ends), the grid look-ups against
// sprite boxes and a plain scan, links within reach, and a shot tried on a copy that pops and drops
// while the original stays as it was, and the count of a snap against the snap itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "game/BoardCore.h"

using engine::Vec2;

namespace {

// Boards are built directly from positions and colour codes, and most expected results come from a
// second way of working them out: arithmetic on the path, a sprite's box, a scan over every
// bubble, or another method of the core. Flights are checked first, then the look-ups, the links,
// and last the shots that use those links to pop and drop bubbles. Links are read only after
// arrangeLinkedBubbles(). Several tests ask, change the board and ask again, so an answer
// remembered from before the change would fail them.
constexpr float kW = 94.f;  // a bubble's width and height
// 80.84, less than a bubble's height, since rows nest: neighbours in adjoining rows are 47 across
// and 80.84 down, about 93.5 apart.
const float kRow = 47.f * 1.72f;

// Ten rows of eleven on the grid of the board files, the odd rows shifted by a radius.
BoardCore hexBoard(int rows = 10, int columns = 11) {
    BoardCore core;
    // Even rows run from x = 60 to 1000 and odd ones from 107 to 1047, with the default eleven
    // columns. Codes cycle through 1 to 4, so side neighbours always differ in colour.
    for (int k = 0; k < rows; ++k)
        for (int j = 0; j < columns; ++j)
            core.add(Vec2(60.f + kW * j + (k % 2 ? 47.f : 0.f), 1800.f - kRow * k), 1 + (j + k) % 4,
                     kW, kW);
    return core;
}

// A board of `rows` rows with holes, in three colours, its top row anchored: the draws of a
// small generator of its own, so that every seed gives another board with groups that pop and
// pieces that hang on them.
BoardCore holedBoard(uint32_t seed, int rows) {
    BoardCore core;
    for (int k = 0; k < rows; ++k) {
        for (int j = 0; j < 11; ++j) {
            seed = seed * 1664525u + 1013904223u;
            if (k > 0 && (seed >> 24) % 4 == 0) continue;
            const BoardCore::Id id =
                core.add(Vec2(60.f + kW * j + (k % 2 ? 47.f : 0.f), 1800.f - kRow * k),
                         1 + static_cast<int>((seed >> 16) % 3), kW, kW);
            if (k == 0) core.addAnchor(id);
        }
    }
    core.arrangeLinkedBubbles();
    return core;
}

struct FlightCase {
    Vec2 from;
    float stepX;
    int bounces;
};

TEST(BoardCoreTest, TracedFlightRisesTurnsAtTheWallsAndEndsPastTheTop) {
    const BoardCore empty;
    // The flight ends at the first point a radius above the 1920 edge. From y = 141 that takes 41
    // steps: 141 + 41 * 45 = 1986, while step 40 is still at 1941.
    const float top = 1920.f + 47.f;
    for (const FlightCase& c :
         {FlightCase{Vec2(540, 141), 0.f, 0}, FlightCase{Vec2(540, 141), 45.f, 2},
          FlightCase{Vec2(540, 141), -90.f, 3}, FlightCase{Vec2(540, 141), 200.f, 7}}) {
        // With a step of 45 the shot reaches x = 1035 at point 11 and turns, reaches 45 at point
        // 33 and turns again, and passes the top before a third turn.
        const BoardCore::ShotPath path = empty.traceShot(c.from, c.stepX);
        ASSERT_TRUE(path.reachedTop()) << c.stepX;
        ASSERT_GE(path.points.size(), 2u);
        EXPECT_EQ(path.points.front(), c.from);
        EXPECT_GE(path.points.back().y, top);
        EXPECT_LT(path.points[path.points.size() - 2].y, top);
        EXPECT_EQ(static_cast<int>(path.bounces.size()), c.bounces) << c.stepX;
        float step = c.stepX;
        size_t next = 0;
        for (size_t i = 0; i + 1 < path.points.size(); ++i) {
            // The turning point is kept where the step took it, even past the wall; only the step
            // leaving it is reversed.
            if (next < path.bounces.size() && path.bounces[next] == i) {
                const float x = path.points[i].x;
                EXPECT_TRUE(x <= 47.f || x >= 1080.f - 47.f)
                    << "a turn away from the walls at " << x;
                step = -step;
                ++next;
            }
            // Exact comparison works because all the starts and steps here are whole numbers that
            // a float holds exactly.
            EXPECT_EQ(path.points[i + 1].y - path.points[i].y, 45.f);
            EXPECT_EQ(path.points[i + 1].x, path.points[i].x + step);
        }
    }
}

struct HitCase {
    bool nearerFirst;  // the nearer bubble is added first
    // The free cell down and to the right of the bubble that was hit, where the shot would snap.
    Vec2 cell;
};

TEST(BoardCoreTest, TheHitIsTheFirstTouchingBubbleInListOrder) {
    // Both touch a shot rising straight up at (540, 1720); the one at (540, 1800) is nearer.
    for (const HitCase& c :
         {HitCase{false, Vec2(507, 1760 - kRow)}, HitCase{true, Vec2(587, 1800 - kRow)}}) {
        BoardCore core;
        const Vec2 far(460, 1760), near(540, 1800);
        const BoardCore::Id first = core.add(c.nearerFirst ? near : far, 1, kW, kW);
        core.add(c.nearerFirst ? far : near, 1, kW, kW);
        // Twenty steps from y = 820 bring the shot to 1720, where it is 80 from the near bubble
        // and about 89.4 from the far one, both within 94. One step earlier both were out of
        // reach, so list order alone decides.
        const BoardCore::ShotPath path = core.traceShot(Vec2(540, 1720 - 45 * 20), 0.f);
        ASSERT_FALSE(path.reachedTop());
        EXPECT_EQ(path.hit, first);
        EXPECT_EQ(path.points.back(), Vec2(540, 1720));
        EXPECT_FLOAT_EQ(path.cell.x, c.cell.x);
        EXPECT_NEAR(path.cell.y, c.cell.y, 0.01);
    }
}

struct SweepCount {
    int hits = 0, banks = 0;
};

// Every aim of a sweep from `from`: the end of its flight is the end of its traced path. Stops at
// the first aim that differs.
void expectTheEndsOfTheTracedPaths(const BoardCore& core, const Vec2& from, float lowestStep,
                                   float highestStep, float by, SweepCount& count) {
    for (float stepX = lowestStep; stepX <= highestStep; stepX += by) {
        SCOPED_TRACE(testing::Message()
                     << "from " << from.x << ", " << from.y << " step " << stepX);
        const BoardCore::ShotPath path = core.traceShot(from, stepX);
        const BoardCore::ShotEnd end = core.shotEnd(from, stepX);
        EXPECT_EQ(end.hit, path.hit);
        EXPECT_EQ(end.bounces, static_cast<int>(path.bounces.size()));
        if (!path.reachedTop()) {
            EXPECT_EQ(end.cell, path.cell);
        }
        if (testing::Test::HasFailure()) return;
        count.hits += !path.reachedTop();
        count.banks += !path.bounces.empty();
    }
}

TEST(BoardCoreTest, TheEndOfAFlightIsTheEndOfItsTracedPath) {
    // A board with gaps, so that some shots rise past its lowest row, bank and come back.
    BoardCore core = hexBoard(6);
    for (BoardCore::Id id : core.bubbles())
        if (id % 5 == 0 || (id > 22 && id < 30)) core.remove(id);
    SweepCount count;
    expectTheEndsOfTheTracedPaths(core, Vec2(540, 141), -120.f, 120.f, 3.25f, count);
    EXPECT_GT(count.hits, 0);
    EXPECT_GT(count.banks, 0);
}

// The same on boards with holes, bubbles of other sizes among them, from the middle and from
// beside the walls, over the whole sweep of aims.
TEST(BoardCoreTest, TheEndsOfASweepAreTheEndsOfTheTracedPaths) {
    SweepCount count;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        BoardCore core = holedBoard(seed, 8);
        // Smaller and larger bubbles low on the board, one far out to the side.
        core.add(Vec2(300, 1100), 1, 60.f, 60.f);
        core.add(Vec2(700, 1000 + 40.f * seed), 2, 130.f, 130.f);
        core.add(Vec2(1400, 1500), 3, kW, kW);
        for (const Vec2& from : {Vec2(540, 141), Vec2(60, 300), Vec2(1030, 200)}) {
            expectTheEndsOfTheTracedPaths(core, from, -170.f, 170.f, 1.75f, count);
            if (HasFailure()) return;
        }
    }
    EXPECT_GT(count.hits, 500);
    EXPECT_GT(count.banks, 500);
}

TEST(BoardCoreTest, ACopysFlightsSeeItsOwnBoard) {
    BoardCore core = hexBoard(3);
    const Vec2 from(540, 141);
    const BoardCore::Id top = core.shotEnd(from, 0.f).hit;
    ASSERT_NE(top, BoardCore::kNone);
    // The copy changes where the original's flights were just worked out: each sees its own.
    BoardCore copy = core;
    const BoardCore::Id low = copy.add(Vec2(540, 900), 2, kW, kW);
    EXPECT_EQ(copy.shotEnd(from, 0.f).hit, low);
    EXPECT_EQ(core.shotEnd(from, 0.f).hit, top);
    // Another board at the same revision, assigned over a copy that flew on this one: the
    // copy's flights are the other board's.
    BoardCore other = hexBoard(2);
    for (int j = 0; j < 11; ++j) other.add(Vec2(60.f + kW * j, 1000.f), 2, kW, kW);
    ASSERT_EQ(other.revision(), core.revision());
    const Vec2 topCell = core.shotEnd(from, 0.f).cell, otherCell = other.shotEnd(from, 0.f).cell;
    ASSERT_NE(otherCell, topCell);
    copy = core;
    EXPECT_EQ(copy.shotEnd(from, 0.f).cell, topCell);
    copy = other;
    EXPECT_EQ(copy.shotEnd(from, 0.f).cell, otherCell);
}

TEST(BoardCoreTest, AFlightSeesABubbleAddedBelowTheBoardSinceTheLastOne) {
    BoardCore core = hexBoard(3);
    const Vec2 from(540, 141);
    // This first flight lets the core remember what it may about the board, whose lowest row is at
    // about 1638. The bubble added at 900 lies far below that and must still be met, at y = 816.
    const BoardCore::Id top = core.shotEnd(from, 0.f).hit;
    ASSERT_NE(top, BoardCore::kNone);
    const BoardCore::Id low = core.add(Vec2(540, 900), 2, kW, kW);
    EXPECT_EQ(core.shotEnd(from, 0.f).hit, low);
    EXPECT_EQ(core.traceShot(from, 0.f).hit, low);
    core.remove(low);
    EXPECT_EQ(core.shotEnd(from, 0.f).hit, top);
}

TEST(BoardCoreTest, TheCellBesideAHitFollowsTheBoardAsItChanges) {
    BoardCore core;
    const BoardCore::Id hit = core.add(Vec2(540, 1800), 1, kW, kW);
    const Vec2 shot(520, 1720);
    const Vec2 first = core.nearCell(hit, shot);
    // Filling the cell must push the same question on to another one, and removing the filler must
    // bring the first answer back.
    const BoardCore::Id filler = core.add(first, 2, kW, kW);
    const Vec2 second = core.nearCell(hit, shot);
    EXPECT_NE(second, first);
    core.remove(filler);
    EXPECT_EQ(core.nearCell(hit, shot), first);
    // A copy made while the cells were known works them out on its own board.
    BoardCore copy = core;
    copy.add(first, 2, kW, kW);
    EXPECT_EQ(copy.nearCell(hit, shot), second);
    EXPECT_EQ(core.nearCell(hit, shot), first);
}

TEST(BoardCoreTest, GridLookUpsAgreeWithSpriteBoxesAndAPlainScan) {
    const BoardCore core = hexBoard();
    const std::vector<BoardCore::Id> ids = core.bubbles();
    std::vector<Vec2> points;
    // Box edges exactly, a hair inside and outside, and a spread of points over the board.
    for (BoardCore::Id id : ids) {
        const Vec2 p = core.cell(id).position;
        // Box edges lie exactly 47 from the centre, where an inclusive comparison and a strict one
        // part ways.
        for (float d : {47.f, 46.999f, 47.001f})
            for (const Vec2& o : {Vec2(d, 0), Vec2(-d, 0), Vec2(0, d), Vec2(0, -d), Vec2(d, d)})
                points.push_back(p + o);
    }
    // A fixed seed gives the same points on every run; the unsigned arithmetic wraps by
    // definition. The points spread from -60 to 1139.9 across and from 900 to 1999.9 up, beyond
    // the board's edges too.
    uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float x = static_cast<float>(seed % 12000) / 10.f - 60.f;
        seed = seed * 1664525u + 1013904223u;
        const float y = 900.f + static_cast<float>(seed % 11000) / 10.f;
        points.push_back(Vec2(x, y));
    }
    engine::RefPtr<engine::Node> sprite = engine::Node::create();
    for (const Vec2& p : points) {
        bool inBox = false;
        BoardCore::Id touching = BoardCore::kNone;
        for (BoardCore::Id id : ids) {
            const BoardCore::Cell& c = core.cell(id);
            sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
            sprite->setContentSize(engine::Size(c.width, c.height));
            sprite->setPosition(c.position);
            inBox = inBox || sprite->getBoundingBox().containsPoint(p);
            // Touching means centres no more than a full width apart, twice the reach of the box
            // test, and the earliest bubble in the list wins, not the nearest.
            if (touching == BoardCore::kNone && p.distance(c.position) <= c.width) touching = id;
        }
        ASSERT_EQ(core.isBubbleAtPosition(p), inBox) << p.x << ", " << p.y;
        ASSERT_EQ(core.firstTouching(p), touching) << p.x << ", " << p.y;
    }
    // The node is let go before the pool is drained, so nothing keeps it alive after the test.
    sprite = nullptr;
    engine::AutoreleasePool::getInstance()->clear();
}

struct LinkCase {
    float dx, dy;
    bool linked;
};

TEST(BoardCoreTest, LinksReachTwoAndThreeQuarterRadii) {
    // The reach is 47 * 2.75 = 129.25, limit included. A neighbour in the next row is about 93.5
    // away and linked; one two rows down is 161.68 away and not; the last case misses by a few
    // thousandths.
    for (const LinkCase& c :
         {LinkCase{94, 0, true}, LinkCase{47, 80.84f, true}, LinkCase{129.25f, 0, true},
          LinkCase{129.3f, 0, false}, LinkCase{0, 161.68f, false}, LinkCase{-129.25f, -1, false}}) {
        BoardCore core;
        const BoardCore::Id a = core.add(Vec2(500, 1500), 1, kW, kW);
        const BoardCore::Id b = core.add(Vec2(500 + c.dx, 1500 + c.dy), 1, kW, kW);
        core.arrangeLinkedBubbles();
        const auto& la = core.cell(a).links;
        const auto& lb = core.cell(b).links;
        // Both directions are checked, since a link must be held by both of its ends.
        EXPECT_EQ(std::find(la.begin(), la.end(), b) != la.end(), c.linked) << c.dx << ", " << c.dy;
        EXPECT_EQ(std::find(lb.begin(), lb.end(), a) != lb.end(), c.linked) << c.dx << ", " << c.dy;
    }
}

TEST(BoardCoreTest, ArrangedLinksOnAFullBoardAreExactlyThePairsWithinReach) {
    BoardCore core = hexBoard(24, 11);
    core.arrangeLinkedBubbles();
    const std::vector<BoardCore::Id> ids = core.bubbles();
    for (BoardCore::Id a : ids) {
        std::vector<BoardCore::Id> expected;
        for (BoardCore::Id b : ids)
            if (b != a && static_cast<double>(
                              core.cell(a).position.distance(core.cell(b).position)) <= 47.0 * 2.75)
                expected.push_back(b);
        // The links are sorted in a copy, as their own order is not promised; the expected list
        // follows bubbles(), so this relies on that order being ascending.
        std::vector<BoardCore::Id> links = core.cell(a).links;
        std::sort(links.begin(), links.end());
        ASSERT_EQ(links, expected) << a;
    }
}

// An anchored top row of colour 2, two of colour 1 under it, and one of colour 3 that hangs on
// the two only.
struct SmallBoard {
    BoardCore core;
    BoardCore::Id one1, one2, three;
    SmallBoard() {
        for (float x : {100.f, 194.f, 288.f, 382.f})
            core.addAnchor(core.add(Vec2(x, 1800), 2, kW, kW));
        one1 = core.add(Vec2(147, 1800 - kRow), 1, kW, kW);
        one2 = core.add(Vec2(241, 1800 - kRow), 1, kW, kW);
        three = core.add(Vec2(194, 1800 - 2 * kRow), 3, kW, kW);
        // Linked here, so that every copy taken of this board starts with its links in place. The
        // bottom bubble reaches only the two of colour 1, as the top row is 161.68 above it.
        core.arrangeLinkedBubbles();
    }
};

TEST(BoardCoreTest, AShotTriedOnACopyPopsAndDropsThereOnly) {
    SmallBoard board;
    const uint64_t revision = board.core.revision();
    BoardCore trial = board.core;
    // The shot lands 94 to the right of the second bubble of colour 1 and makes a group of three,
    // which pops; the bubble below loses both its links and falls. Of 7 + 1 bubbles, 8 - 3 - 1 = 4
    // remain.
    const BoardCore::ShotOutcome outcome = trial.snapShot(Vec2(335, 1800 - kRow), 1, kW, kW);
    std::vector<BoardCore::Id> popped = outcome.popped;
    std::sort(popped.begin(), popped.end());
    EXPECT_EQ(popped, (std::vector<BoardCore::Id>{board.one1, board.one2, outcome.snapped}));
    EXPECT_EQ(outcome.fallen, std::vector<BoardCore::Id>{board.three});
    EXPECT_EQ(trial.size(), 4u);
    for (BoardCore::Id id : trial.bubbles()) {
        // The survivors must have dropped their links to the bubbles that popped or fell.
        for (BoardCore::Id n : trial.cell(id).links)
            EXPECT_TRUE(trial.contains(n)) << "a link off the board";
    }

    // The original keeps its revision, its size and its links, and does not know the id the copy
    // gave to the shot.
    EXPECT_EQ(board.core.revision(), revision);
    EXPECT_EQ(board.core.size(), 7u);
    EXPECT_FALSE(board.core.contains(outcome.snapped));
    EXPECT_TRUE(board.core.contains(board.three));
    EXPECT_EQ(board.core.cell(board.three).links.size(), 2u);
}

struct GroupCase {
    Vec2 cell;
    int code;
    int group;  // the shot included
    bool pops;
};

TEST(BoardCoreTest, GroupSizeAtAndSnapShotAgree) {
    // A group of two stays and a group of three pops. In the last case the shot joins the four
    // anchored bubbles, so being anchored does not keep a group from popping.
    for (const GroupCase& c : {GroupCase{Vec2(335, 1800 - kRow), 1, 3, true},
                               GroupCase{Vec2(335, 1800 - kRow), 3, 1, false},
                               GroupCase{Vec2(288, 1800 - 2 * kRow), 3, 2, false},
                               GroupCase{Vec2(429, 1800 - kRow), 2, 5, true}}) {
        SmallBoard board;
        // The size must be asked before the snap, which puts the shot on the board and may remove
        // its group; for the same reason each case builds a new board.
        EXPECT_EQ(board.core.groupSizeAt(c.cell, c.code), c.group) << c.cell.x << " " << c.code;
        const BoardCore::ShotOutcome outcome = board.core.snapShot(c.cell, c.code, kW, kW);
        EXPECT_EQ(!outcome.popped.empty(), c.pops);
        if (c.pops) {
            EXPECT_EQ(static_cast<int>(outcome.popped.size()), c.group);
        }
    }
}

TEST(BoardCoreTest, ACountedSnapIsWhatTheSnapOnACopyDoes) {
    int pops = 0, drops = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        const BoardCore core = holedBoard(seed, 9);
        const uint64_t revision = core.revision(), hash = core.hash();
        for (BoardCore::Id id : core.bubbles()) {
            const BoardCore::NearCells near =
                BoardCore::nearCells(core.cell(id).position, 47.0, 1.72, 47.0, 1080.0 - 47.0,
                                     [&](const Vec2& p) { return core.isBubbleAtPosition(p); });
            for (int i = 0; i < 6; ++i) {
                if (near.taken[i]) continue;
                for (int code = 1; code <= 3; ++code) {
                    SCOPED_TRACE(testing::Message() << "seed " << seed << " bubble " << id
                                                    << " cell " << i << " code " << code);
                    BoardCore copy = core;
                    const BoardCore::ShotOutcome outcome =
                        copy.snapShot(near.cells[i], code, kW, kW);
                    const BoardCore::SnapCount count = core.countSnap(near.cells[i], code);
                    ASSERT_EQ(count.popped, static_cast<int>(outcome.popped.size()));
                    ASSERT_EQ(count.fallen, static_cast<int>(outcome.fallen.size()));
                    pops += count.popped > 0;
                    drops += count.fallen > 0;
                }
            }
        }
        EXPECT_EQ(core.revision(), revision);
        EXPECT_EQ(core.hash(), hash);
    }
    // The boards gave both kinds of outcome, many times.
    EXPECT_GT(pops, 50);
    EXPECT_GT(drops, 20);
}

TEST(BoardCoreTest, ACountedSnapFollowsTheBoardAndACopyCountsOnItsOwn) {
    SmallBoard board;
    const Vec2 cell(335, 1800 - kRow);
    EXPECT_EQ(board.core.countSnap(cell, 1).popped, 3);
    EXPECT_EQ(board.core.countSnap(cell, 1).fallen, 1);
    // The copy takes one of the pair off: the same shot no longer pops there, but still does
    // on the original, counted afresh after the copy's trials.
    BoardCore copy = board.core;
    copy.remove(board.one2);
    EXPECT_EQ(copy.countSnap(cell, 1).popped, 0);
    const BoardCore::SnapCount original = board.core.countSnap(cell, 1);
    EXPECT_EQ(original.popped, 3);
    EXPECT_EQ(original.fallen, 1);
    // Two bubbles added to hold the colour-3 one up from the side: nothing falls any more.
    for (const Vec2& at : {Vec2(53.f, 1800 - kRow), Vec2(100.f, 1800 - 2 * kRow)})
        board.core.findLinkedBubbles(board.core.add(at, 2, kW, kW));
    EXPECT_EQ(board.core.countSnap(cell, 1).fallen, 0);
    BoardCore check = board.core;
    EXPECT_TRUE(check.snapShot(cell, 1, kW, kW).fallen.empty());
}

}  // namespace
