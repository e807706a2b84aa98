// The board core's rules without a scene: scroll decisions as the rows in view change, the last
// shot's scroll left undecided until a continue, the end-of-game test, the loading of the shooter
// and preview as the shots run out, the power-ups armed and never shot, an electric hit reporting
// every fall with the shot first, the bomb's blast, and a copy that never takes the game's draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/BoardCore.h"

using engine::Vec2;
using Kind = BoardEvent::Kind;

namespace {

constexpr float kW = 94.f;
const float kRow = 47.f * 1.72f;

// A zigzag column hanging from one anchor at the top, one bubble per row, rows bottom last.
void setRows(BoardCore& core, int rows) {
    std::vector<BoardCore::Id> list = core.bubbles();
    while (static_cast<int>(list.size()) > rows) {
        core.remove(list.back());
        list.pop_back();
    }
    for (int k = static_cast<int>(list.size()); k < rows; ++k) {
        const BoardCore::Id id =
            core.add(Vec2(540.f + (k % 2 ? 47.f : 0.f), 1800.f - kRow * k), 1, kW, kW);
        if (k == 0) core.addAnchor(id);
    }
    core.arrangeLinkedBubbles();
}

struct ScrollStep {
    int rows;     // rows on the board when the decision is taken
    bool move;    // the board moves (a move by 0 rows still takes its time)
    int by;       // rows up when positive
    int shifted;  // scroll rows afterwards
};

TEST(BoardRulesTest, ScrollDecisionsFollowTheRowsInView) {
    BoardCore core;
    core.startGame(30, 2, false);
    // The first decision keeps 10 rows in view, later ones 15; at 7 rows or fewer in view the
    // board comes back down, at most to where it started.
    const ScrollStep steps[] = {{20, true, 10, 10}, {18, false, 0, 10}, {27, true, 2, 12},
                                {16, true, -11, 1}, {5, true, -1, 0},   {5, false, 0, 0},
                                {16, true, 1, 1},   {0, true, -1, 0},   {0, true, 0, 0}};
    for (const ScrollStep& s : steps) {
        setRows(core, s.rows);
        ASSERT_EQ(core.checkHeight(), s.rows);
        const int before = core.shiftedRows();
        const BoardCore::Scroll planned = core.planScroll();
        EXPECT_EQ(core.shiftedRows(), before) << "a plan changes nothing";
        const BoardCore::Scroll taken = core.takeScroll();
        EXPECT_EQ(planned.move, taken.move);
        EXPECT_EQ(planned.rows, taken.rows);
        EXPECT_EQ(taken.move, s.move) << s.rows;
        EXPECT_EQ(taken.rows, s.by) << s.rows;
        EXPECT_EQ(core.shiftedRows(), s.shifted) << s.rows;
        const std::vector<BoardEvent> events = core.takeEvents();
        const bool reported = std::any_of(events.begin(), events.end(), [](const BoardEvent& e) {
            return e.kind == Kind::Scroll;
        });
        EXPECT_EQ(reported, s.move && s.by != 0) << s.rows;
    }
}

struct ScrollLimit {
    const char* what;
    int firstRows;  // rows at the first decision, taken before the one tested; 0: none
    ScrollStep then;
};

// Each limit of the decision exactly, and one row beside it.
TEST(BoardRulesTest, ScrollDecisionsOnTheirLimits) {
    const ScrollLimit cases[] = {
        {"first decision, 15 rows: no move", 0, {15, false, 0, 0}},
        {"first decision, 16 rows: up to 10 in view", 0, {16, true, 6, 6}},
        {"later, unscrolled, 15 rows: no move", 5, {15, false, 0, 0}},
        {"later, unscrolled, 16 rows: up by 1", 5, {16, true, 1, 1}},
        {"scrolled by 10, 15 in view: no move", 20, {25, false, 0, 10}},
        {"scrolled by 10, 16 in view: up by 1", 20, {26, true, 1, 11}},
        {"scrolled by 10, 8 in view: no move", 20, {18, false, 0, 10}},
        {"scrolled by 10, 7 in view: down to 15 in view", 20, {17, true, -8, 2}},
        {"scrolled by 20, none in view: all the way down", 30, {20, true, -20, 0}},
        {"scrolled by 20, 1 in view: down to 15 in view", 30, {21, true, -14, 6}},
    };
    for (const ScrollLimit& c : cases) {
        SCOPED_TRACE(c.what);
        BoardCore core;
        core.startGame(30, 2, false);
        if (c.firstRows > 0) {
            setRows(core, c.firstRows);
            core.takeScroll();
        }
        setRows(core, c.then.rows);
        const BoardCore::Scroll taken = core.takeScroll();
        EXPECT_EQ(taken.move, c.then.move);
        EXPECT_EQ(taken.rows, c.then.by);
        EXPECT_EQ(core.shiftedRows(), c.then.shifted);
    }
}

TEST(BoardRulesTest, TheLastShotLeavesTheScrollToTheContinue) {
    // Twenty rows: the board starts ten rows up. The last shot leaves twelve rows, which would
    // bring it down; that move cannot run, so nothing is decided until the continue.
    BoardCore core;
    core.startGame(1, 2, false);
    setRows(core, 20);
    ASSERT_EQ(core.takeScroll().rows, 10);
    core.createNewMoving();
    core.fire(Vec2(540, 141), 0.f, kW, kW);
    core.loseShot();
    setRows(core, 12);
    const BoardCore::Scroll last = core.finishShot();
    EXPECT_FALSE(last.move);
    EXPECT_EQ(core.shiftedRows(), 10) << "the scroll rows still match the board's place";
    EXPECT_EQ(core.movesLeft(), 0);
    core.takeEvents();

    EXPECT_EQ(core.checkEnd(false, [] { return true; }).happened, BoardCore::End::OfferContinue);
    core.replay();
    EXPECT_EQ(core.movesLeft(), 5);
    const BoardCore::Scroll afresh = core.takeScroll();
    EXPECT_TRUE(afresh.move);
    EXPECT_EQ(afresh.rows, -10) << "after the continue the board comes back down";
    EXPECT_EQ(core.shiftedRows(), 0);
}

struct EndCase {
    const char* name;
    int bubbles;    // left on the board
    int shotsUsed;  // of ten
    bool timed;
    bool timeRanOut;
    bool canBuy;
    bool continued;  // the continue was taken before
    bool over;
    BoardCore::End happened;
    int bonus;
    int shotsLeftPoints;
};

TEST(BoardRulesTest, EndOfGameTable) {
    using End = BoardCore::End;
    const EndCase cases[] = {
        {"cleared after four", 0, 4, false, false, false, false, true, End::Victory, 750, 90},
        {"cleared by free shots only", 0, 0, false, false, false, false, true, End::Victory, 3000,
         150},
        {"cleared as the time runs out", 0, 3, true, true, false, false, true, End::Victory, 1000,
         105},
        {"shots left", 3, 4, false, false, true, false, false, End::None, 0, 0},
        {"time ran out", 3, 4, true, true, true, false, false, End::TimeUp, 0, 0},
        {"out of shots, can buy", 3, 10, false, false, true, false, true, End::OfferContinue, 0, 0},
        {"out of shots, cannot buy", 3, 10, false, false, false, false, true, End::GameOver, 0, 0},
        {"out of shots, timed", 3, 10, true, false, true, false, true, End::GameOver, 0, 0},
        {"out of shots again", 3, 15, false, false, true, true, true, End::GameOver, 0, 0},
    };
    for (const EndCase& c : cases) {
        BoardCore core;
        core.startGame(10, 2, c.timed);
        setRows(core, c.bubbles);
        core.createNewMoving();
        int used = c.shotsUsed;
        if (c.continued) {
            for (; used > 5; --used) core.finishShot();
            core.checkEnd(false, [] { return true; });
            core.replay();
        }
        for (int i = 0; i < used; ++i) core.finishShot();
        const int scoreBefore = core.score();
        // The store is read only when a continue could be offered.
        int asked = 0;
        const auto canBuy = [&] {
            ++asked;
            return c.canBuy;
        };
        const BoardCore::EndCheck check = core.checkEnd(c.timeRanOut, canBuy);
        const bool mayOffer = c.over && c.bubbles > 0 && !c.timed && !c.continued;
        EXPECT_EQ(asked, mayOffer ? 1 : 0) << c.name;
        EXPECT_EQ(check.over, c.over) << c.name;
        EXPECT_EQ(check.happened, c.happened) << c.name;
        EXPECT_EQ(check.bonus, c.bonus) << c.name;
        EXPECT_EQ(check.shotsLeftPoints, c.shotsLeftPoints) << c.name;
        EXPECT_EQ(core.score() - scoreBefore, c.bonus + c.shotsLeftPoints) << c.name;
        // Asked again, the game is over or goes on as before, but nothing happens twice.
        const BoardCore::EndCheck again = core.checkEnd(c.timeRanOut, canBuy);
        EXPECT_EQ(again.happened, BoardCore::End::None) << c.name;
        EXPECT_EQ(again.over, c.over) << c.name;
    }
}

struct LoadCase {
    int shots;
    // Per loading: the shooter's token (numbered as the bubbles are made, the first preview
    // before the first shooter) and whether a separate preview shows.
    std::vector<std::pair<int, bool>> loads;
};

TEST(BoardRulesTest, TheShooterAndPreviewAsTheShotsRunOut) {
    for (const LoadCase& c : {LoadCase{1, {{1, false}}}, LoadCase{2, {{2, true}, {1, false}}},
                              LoadCase{4, {{2, true}, {1, true}, {3, true}, {4, false}}}}) {
        BoardCore core;
        core.startGame(c.shots, 3, false);
        setRows(core, 4);
        long draws = 0;
        core.setDraw([&draws] { return draws++; });
        core.createNewMoving();
        std::vector<std::pair<int, bool>> loads;
        for (int shot = 0; shot < c.shots; ++shot) {
            for (const BoardEvent& e : core.takeEvents())
                if (e.kind == Kind::Load) loads.emplace_back(e.token, e.other != 0);
            core.fire(Vec2(540, 141), 0.f, kW, kW);
            core.finishShot();
        }
        for (const BoardEvent& e : core.takeEvents())
            if (e.kind == Kind::Load) loads.emplace_back(e.token, e.other != 0);
        EXPECT_EQ(loads, c.loads) << c.shots << " shots";
        EXPECT_EQ(core.movesLeft(), 0);
    }
}

// The power-ups armed and never shot: in the shooter until it is fired, waiting for the next
// bubble while a shot flies, and in the preview after a swap.
TEST(BoardRulesTest, ThePowerUpsNeverShot) {
    struct Case {
        const char* name;
        bool arm;          // a bomb armed on the shooter
        bool swap;         // then swapped into the preview
        bool fire;         // then the shooter fired
        bool armInFlight;  // a bomb armed while that shot flies
        std::vector<PowerUp> unfired;
    };
    const Case cases[] = {
        {"NoneArmed", false, false, false, false, {}},
        {"InTheShooter", true, false, false, false, {PowerUp::Bomb}},
        {"Fired", true, false, true, false, {}},
        {"WaitingWhileTheShotFlies", false, false, true, true, {PowerUp::Bomb}},
        {"InThePreview", true, true, false, false, {PowerUp::Bomb}},
        {"InThePreviewWhileTheShooterFlies", true, true, true, false, {PowerUp::Bomb}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardCore core;
        core.startGame(20, 3, false);
        setRows(core, 4);
        long draws = 0;
        core.setDraw([&draws] { return draws++; });
        core.createNewMoving();
        if (c.arm) {
            ASSERT_TRUE(core.armPowerUp(PowerUp::Bomb));
        }
        if (c.swap) {
            ASSERT_TRUE(core.swapShooter());
        }
        if (c.fire) core.fire(Vec2(540, 141), 0.f, kW, kW);
        if (c.armInFlight) {
            EXPECT_FALSE(core.armPowerUp(PowerUp::Bomb)) << "it waits for the next bubble";
        }
        EXPECT_EQ(core.unfiredPowerUps(), c.unfired);
    }
}

TEST(BoardRulesTest, AnElectricHitReportsEveryFallTheShotFirst) {
    // Column a of six with the electric bubble at its foot, column b of seven beside it: the
    // electric bubble's row and the rows below it fall, from the last bubble to the first.
    BoardCore core;
    core.startGame(10, 2, false);
    std::vector<BoardCore::Id> a, b;
    for (int k = 0; k < 6; ++k)
        a.push_back(core.add(Vec2(540.f + (k % 2 ? 47.f : 0.f), 1800.f - kRow * k), 1, kW, kW));
    for (int k = 0; k < 7; ++k)
        b.push_back(core.add(Vec2(900.f + (k % 2 ? 47.f : 0.f), 1800.f - kRow * k), 2, kW, kW));
    core.addAnchor(a[0]);
    core.addAnchor(b[0]);
    core.arrangeLinkedBubbles();
    core.setCode(a[5], BoardCore::kElectric);
    core.createNewMoving();
    const int shooter = core.current();
    core.takeEvents();
    ASSERT_EQ(core.fire(Vec2(587, 141), 0.f, kW, kW).hit, a[5]);
    EXPECT_FALSE(core.resolveFlight()) << "an electric hit is not a counted shot";
    const std::vector<BoardEvent> events = core.takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].kind, Kind::Fall);
    EXPECT_EQ(events[0].id, BoardCore::kShot);
    EXPECT_EQ(events[0].token, shooter);
    std::vector<BoardCore::Id> fallen;
    for (const BoardEvent& e : events) {
        if (e.kind == Kind::Fall && e.id != BoardCore::kShot) fallen.push_back(e.id);
        EXPECT_NE(e.kind, Kind::Score) << "no score for lightning";
    }
    EXPECT_EQ(fallen, (std::vector<BoardCore::Id>{b[6], b[5], a[5]}));
    EXPECT_EQ(core.size(), 10u);
    EXPECT_FALSE(core.isShooting());
    EXPECT_EQ(core.colorsInPlay(), (std::vector<int>{1, 2})) << "colours are not pruned";
}

TEST(BoardRulesTest, TheBombBlastsEveryCodeInReachAndDropsWhatHangs) {
    BoardCore core;
    core.startGame(10, 2, false);
    setRows(core, 12);
    const std::vector<BoardCore::Id> column = core.bubbles();
    core.setCode(column[10], 25);  // a fruit is blasted too
    core.createNewMoving();
    ASSERT_TRUE(core.armPowerUp(PowerUp::Bomb));
    EXPECT_EQ(core.codeOf(core.current()), BoardCore::kBomb);
    core.takeEvents();
    const BoardCore::ShotPath& path = core.fire(Vec2(540, 141), 0.f, kW, kW);
    ASSERT_EQ(path.hit, column[11]);
    EXPECT_FALSE(core.resolveFlight());
    std::vector<BoardCore::Id> blasted, dropped;
    int points = 0;
    for (const BoardEvent& e : core.takeEvents()) {
        if (e.kind == Kind::Score) points += e.value;
        if (e.kind != Kind::Fall) continue;
        (e.cause == BoardEvent::Cause::Blasted ? blasted : dropped).push_back(e.id);
    }
    // Within 3.5 widths of the cell the bomb would snap to, last to first.
    std::vector<BoardCore::Id> inReach;
    for (size_t i = column.size(); i-- > 0;)
        if (path.cell.distance(core.cell(column[i]).position) <= 3.5f * kW)
            inReach.push_back(column[i]);
    EXPECT_EQ(blasted, inReach);
    EXPECT_EQ(points, 10 * static_cast<int>(inReach.size()));
    EXPECT_TRUE(dropped.empty()) << "the column above still hangs from its anchor";
    EXPECT_EQ(core.size(), column.size() - inReach.size());
}

TEST(BoardRulesTest, ACopyNeverTakesTheGamesDraws) {
    BoardCore core;
    core.startGame(10, 4, false);
    setRows(core, 3);
    long draws = 0;
    core.setDraw([&draws] { return ++draws; });
    core.createNewMoving();
    const long before = draws;
    BoardCore trial = core;
    trial.fire(Vec2(540, 141), 0.f, kW, kW);
    trial.resolveFlight();
    trial.finishShot();
    EXPECT_EQ(draws, before) << "the trial drew from the game's draws";
    EXPECT_EQ(core.movesLeft(), 10);
    EXPECT_EQ(trial.movesLeft(), 9);
}

}  // namespace
