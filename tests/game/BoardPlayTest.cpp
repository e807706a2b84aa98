// Shots on small boards: swapping, aiming and bounces, lost shots at the end of the shots, the hit
// in list order, the linking radius, the start bubble in its group, pops of n with their sounds
// and 15 n points, drops with the extra 10 past the ninth visited bubble, anchors falling and
// colours leaving play.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardFixture.h"
#include "engine/events/EventListener.h"

using engine::Vec2;

namespace {

const Vec2 kStraightUp(540, 1500);

class BoardPlayTest : public BoardTest {};

TEST_F(BoardPlayTest, TappingThePreviewSwapsTheTwoCodes) {
    ASSERT_TRUE(start(901));
    ASSERT_TRUE(stepUntilReady());
    board->setBubbleCode(board->getCurrentBubble(), 1);
    board->setBubbleCode(board->getNextBubble(), 3);
    tap(board->getNextBubble()->getPosition());
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), 3);
    EXPECT_EQ(board->getNextBubble()->getBubbleColor(), 1);
    EXPECT_FALSE(board->isShootingNow());
    // Just below the bottom strip, away from the preview and the arrow: nothing.
    tap(Vec2(900, 199));
    EXPECT_FALSE(board->isShootingNow());
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), 3);
}

TEST_F(BoardPlayTest, ShotRisesFortyFivePerFrameAndBouncesAtTheSide) {
    ASSERT_TRUE(start(907));
    ASSERT_TRUE(stepUntilReady());
    Bubble* shot = board->getCurrentBubble();
    // 45 degrees to the upper right: the board node sits 94 below the screen.
    tap(Vec2(1040, 641));
    ASSERT_TRUE(board->isShootingNow());
    EXPECT_FLOAT_EQ(board->getStepX(), 45.f);
    frames(1);
    EXPECT_EQ(shot->getPosition(), Vec2(585, 280));
    int guard = 0;
    while (shot->getPositionX() < 1080 - 47 && guard++ < 40) frames(1);
    EXPECT_FLOAT_EQ(board->getStepX(), 45.f);
    frames(1);
    EXPECT_FLOAT_EQ(board->getStepX(), -45.f);
}

TEST_F(BoardPlayTest, LostShotsWithTwoAndThenOneShotLeft) {
    ASSERT_TRUE(start(907));  // two shots
    ASSERT_TRUE(stepUntilReady());
    Bubble* preview = board->getNextBubble();
    ASSERT_TRUE(fire(kStraightUp));
    EXPECT_EQ(record.lost, 1);
    EXPECT_EQ(board->getMovesLeft(), 1);
    EXPECT_EQ(board->getCurrentBubble(), preview);
    EXPECT_EQ(record.loads.back(), std::make_pair(preview->getBubbleColor(), 0));
    ASSERT_TRUE(stepUntilReady());

    ASSERT_TRUE(fire(kStraightUp));
    EXPECT_EQ(record.lost, 2);
    EXPECT_EQ(board->getMovesLeft(), 0);
    EXPECT_FALSE(board->getCanShoot());
    EXPECT_EQ(board->getMainNode()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(record.loads.size(), 1u) << "nothing is loaded after the last shot";
    frames(1);
    EXPECT_TRUE(board->isGameEnded());
    EXPECT_EQ(hud->getEndings(), std::vector<std::string>{"callGameOver"});
    EXPECT_EQ(soundsPlayed("sound/pop.aac"), 0);
}

TEST_F(BoardPlayTest, OneShotLevelLoadsAShooterWithoutAPreviewAndEnds) {
    ASSERT_TRUE(start(908));
    ASSERT_TRUE(stepUntilReady());
    EXPECT_NE(board->getCurrentBubble(), nullptr);
    EXPECT_EQ(board->getNextBubble(), nullptr);
    ASSERT_TRUE(fire(kStraightUp));
    frames(1);
    EXPECT_TRUE(board->isGameEnded());
    EXPECT_EQ(hud->getEndings(), std::vector<std::string>{"callGameOver"});
}

TEST_F(BoardPlayTest, FirstBubbleInListOrderIsTheHitEvenWhenALaterOneIsNearer) {
    // twohits.csb: bubble_1 (460, 1760) and bubble_2 (540, 1800) both touch the rising shot at
    // (540, 1720), the second nearer. Snapped beside bubble_1 the shot ends at its lower right
    // (its right cell is inside bubble_2); beside bubble_2 it would end at (587, 1719.16).
    ASSERT_TRUE(start(909));
    ASSERT_TRUE(stepUntilReady());
    ASSERT_TRUE(fire(kStraightUp));
    EXPECT_EQ(record.snaps, 1);
    EXPECT_FLOAT_EQ(record.lastSnap.x, 507.f);
    EXPECT_NEAR(record.lastSnap.y, 1760 - 47 * 1.72, 0.01);
}

TEST_F(BoardPlayTest, TheTracedFlightIsTheFlightTheShotFlies) {
    // Aims straight, to either wall and far across, on ten rows of eleven: the core's traced path
    // names the frames the shot takes and the cell it snaps to before it is fired.
    for (const Vec2& aim : {Vec2(540, 1500), Vec2(1040, 641), Vec2(40, 641), Vec2(1079, 1000),
                            Vec2(5, 1300), Vec2(700, 1900)}) {
        ASSERT_TRUE(start(910));
        ASSERT_TRUE(stepUntilReady());
        Bubble* shot = board->getCurrentBubble();
        const int snapsBefore = record.snaps;
        tap(aim);
        ASSERT_TRUE(board->isShootingNow()) << aim.x << ", " << aim.y;
        const BoardCore::ShotPath path =
            board->getCore().traceShot(shot->getPosition(), board->getStepX());
        ASSERT_FALSE(path.reachedTop());
        for (size_t i = 1; i < path.points.size(); ++i) {
            frames(1);
            ASSERT_EQ(shot->getPosition(), path.points[i]) << "frame " << i;
        }
        frames(1);
        ASSERT_EQ(record.snaps, snapsBefore + 1) << aim.x << ", " << aim.y;
        EXPECT_EQ(record.lastSnap, path.cell) << aim.x << ", " << aim.y;
        TearDown();
        SetUp();
    }
}

// The reach itself is the core's (BoardCoreTest): here the sprites' links after the board is
// arranged anew from where the sprites stand are the core's links, both ways.
TEST_F(BoardPlayTest, SpriteLinksAreTheCoresAfterTheBoardIsArrangedAgain) {
    ASSERT_TRUE(start(903));
    Bubble* a = board->getBubbles().at(0);
    Bubble* b = board->getBubbles().at(1);
    for (const auto& [dx, linked] : {std::pair<float, bool>{129.25f, true}, {300.f, false}}) {
        b->setPosition(a->getPositionX() + dx, a->getPositionY());
        board->arrangeLinkedBubbles();
        const BoardCore& core = board->getCore();
        const std::vector<BoardCore::Id> ids = core.bubbles();
        ASSERT_EQ(ids.size(), board->getBubbles().size());
        for (size_t i = 0; i < ids.size(); ++i) {
            std::vector<Bubble*> fromCore;
            for (BoardCore::Id n : core.cell(ids[i]).links) {
                const auto at = std::find(ids.begin(), ids.end(), n);
                ASSERT_NE(at, ids.end());
                fromCore.push_back(board->getBubbles().at(static_cast<size_t>(at - ids.begin())));
            }
            EXPECT_EQ(board->getBubbles().at(i)->getLinkedBubbles(), fromCore) << dx << " " << i;
        }
        EXPECT_EQ(a->isLinkedTo(b), linked) << dx;
        EXPECT_EQ(b->isLinkedTo(a), linked) << dx;
    }
}

// Links and marks through the game's names: a board bubble shows the core's and keeps them when
// asked to change them; resetAllBubbles clears the marks bubblesConnectedToBase set; the snap of
// setInNearPosition asks the board which cells are taken.
TEST_F(BoardPlayTest, BoardBubblesShowTheCoresLinksAndMarks) {
    ASSERT_TRUE(start(903));
    Bubble* a = board->getBubbles().at(0);  // the anchor at (101, 1800)
    Bubble* b = board->getBubbles().at(1);
    b->setPosition(a->getPositionX() + 94, a->getPositionY());  // the cell right of a
    board->arrangeLinkedBubbles();
    ASSERT_TRUE(a->isLinkedTo(b));
    a->clearLinkedBubbles();
    b->setTranversed(true);
    EXPECT_TRUE(a->isLinkedTo(b)) << "a board bubble's links are the core's";
    EXPECT_FALSE(b->isTranversed()) << "nor is its mark its own";

    board->bubblesConnectedToBase();
    EXPECT_TRUE(a->isTranversed());
    EXPECT_TRUE(b->isTranversed());
    board->resetAllBubbles();
    EXPECT_FALSE(a->isTranversed());
    EXPECT_FALSE(b->isTranversed());
    board->bubblesConnectedToBase();
    EXPECT_TRUE(b->isTranversed()) << "the marks come back from the core";

    // A shot just right of a, a little low: the right cell is b's, so it takes the lower right.
    engine::RefPtr<Bubble> shot(Bubble::createWithColor(1));
    ASSERT_TRUE(shot);
    shot->setPosition(a->getPositionX() + 85, a->getPositionY() - 15);
    a->setInNearPosition(shot.get());
    EXPECT_NEAR(shot->getPositionX(), a->getPositionX() + 47, 0.01);
    EXPECT_NEAR(shot->getPositionY(), a->getPositionY() - 80.84f, 0.01);
    EXPECT_FALSE(a->isLinkedTo(shot.get())) << "the shot links when it snaps into the core";
}

TEST_F(BoardPlayTest, StartBubbleJoinsItsGroupOnlyWhenReachedBack) {
    ASSERT_TRUE(start(902));  // a row of ten, 94 apart
    const auto& row = board->getBubbles();
    struct Case {
        std::vector<int> sameColour;  // row places of colour 1 besides the start (place 4)
        std::vector<int> group;       // expected, in discovery order
    };
    for (const Case& c : {Case{{}, {}}, Case{{5}, {5, 4}}, Case{{3, 5}, {3, 5, 4}}}) {
        for (Bubble* b : row) board->setBubbleCode(b, 2);
        board->setBubbleCode(row.at(4), 1);
        for (int i : c.sameColour) board->setBubbleCode(row.at(i), 1);
        engine::RefVector<Bubble> group = board->findMatchingBubbles(row.at(4));
        std::vector<int> places;
        for (Bubble* g : group) places.push_back(static_cast<int>(row.getIndex(g)));
        EXPECT_EQ(places, c.group);
    }
}

struct PopCase {
    int size;   // of the group with the shot
    int first;  // row places of the run of the shot's colour
    int last;
    const char* sound;
};

class PopTest : public BoardTest, public ::testing::WithParamInterface<PopCase> {};

TEST_P(PopTest, GroupOfNScoresFifteenNWithItsSound) {
    const PopCase& c = GetParam();
    ASSERT_TRUE(start(902));
    // The shot rises at x 540, hits place 5 (530, 1800) and snaps between places 5 and 6.
    const auto& row = board->getBubbles();
    for (size_t j = 0; j < row.size(); ++j)
        board->setBubbleCode(
            row.at(j), static_cast<int>(j) >= c.first && static_cast<int>(j) <= c.last ? 1 : 2);
    ASSERT_TRUE(stepUntilReady());
    board->setBubbleCode(board->getCurrentBubble(), 1);
    ASSERT_TRUE(fire(kStraightUp));
    ASSERT_EQ(record.snaps, 1);
    if (c.size < 3) {
        EXPECT_TRUE(record.pops.empty());
        EXPECT_TRUE(record.scores.empty());
        EXPECT_TRUE(record.falls.empty());
        EXPECT_EQ(board->getColorsInPlay(), (std::vector<int>{1, 2}));
        EXPECT_EQ(board->getBubbles().size(), 11u);
        return;
    }
    ASSERT_EQ(record.pops, std::vector<int>{c.size});
    ASSERT_GE(record.scores.size(), static_cast<size_t>(c.size + 1));
    std::vector<int> expected(static_cast<size_t>(c.size), 10);
    expected.push_back(5 * c.size);
    EXPECT_EQ(std::vector<int>(record.scores.begin(), record.scores.begin() + c.size + 1),
              expected);
    EXPECT_EQ(soundsPlayed(c.sound), 1);
    EXPECT_EQ(soundsPlayed(c.size < 10 ? "sound/bursting_2.mp3" : "sound/bursting_1.mp3"), 0);
    EXPECT_EQ(hud->getCelebrations(), c.size >= 10 ? 1 : 0);
    EXPECT_EQ(hud->getTotalScore(), record.total());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PopTest,
                         ::testing::Values(PopCase{2, 5, 5, ""},
                                           PopCase{3, 5, 6, "sound/bursting_1.mp3"},
                                           PopCase{4, 4, 6, "sound/bursting_1.mp3"},
                                           PopCase{9, 2, 9, "sound/bursting_1.mp3"},
                                           PopCase{10, 1, 9, "sound/bursting_2.mp3"}),
                         [](const ::testing::TestParamInfo<PopCase>& info) {
                             return "of" + std::to_string(info.param.size);
                         });

TEST_F(BoardPlayTest, PopDropsTheCutOffBubblesWithTheirScoresAndColoursLeavePlay) {
    // drop.csb, in list order: the row (352, 446, 540) and a lone anchor Z (634) on the top
    // line, a chain of twelve hanging from the row's left end, and an anchored cluster of three.
    ASSERT_TRUE(start(901));
    const auto& bubbles = board->getBubbles();
    ASSERT_EQ(bubbles.size(), 19u);
    for (size_t i = 0; i < bubbles.size(); ++i)
        board->setBubbleCode(bubbles.at(i), i < 3 ? 2 : i == 3 ? 3 : i < 16 ? 1 : 4);
    Bubble* z = bubbles.at(3);
    engine::RefPtr<Bubble> keepZ(z);
    engine::RefVector<Bubble> row;  // the three of the shot's colour, which pop
    for (size_t i = 0; i < 3; ++i) row.pushBack(bubbles.at(i));
    ASSERT_TRUE(stepUntilReady());
    board->setBubbleCode(board->getCurrentBubble(), 2);
    Bubble* preview = board->getNextBubble();
    board->setBubbleCode(preview, 2);
    // The HUD hears the shot's points once, not once per bubble.
    struct Told : BubbleMain::Listener {
        GameHUD* hud = nullptr;
        std::vector<int> points;
        void onShotScore(int p) override {
            points.push_back(p);
            hud->onShotScore(p);
        }
        void onCelebrate() override { hud->onCelebrate(); }
        void onEnd(const End& end) override { hud->onEnd(end); }
        void onUnplayable() override { hud->onUnplayable(); }
        engine::Node* showTutorial(int level) override { return hud->showTutorial(level); }
    } told;
    told.hud = hud;
    board->setListener(&told);
    const bool fired = fire(kStraightUp);
    board->setListener(hud);
    ASSERT_TRUE(fired);
    EXPECT_EQ(told.points, std::vector<int>{195});
    ASSERT_EQ(record.pops, std::vector<int>{4});
    // 4 pops, then from the end of the list: the cluster (held, visited 1 to 3), the chain from
    // its last bubble (visited 4 to 15), Z (visited 16); past the ninth each adds 10.
    std::vector<int> expected{10, 10, 10, 10, 20};
    for (int i = 4; i <= 16; ++i) {
        if (i > 9) expected.push_back(10);
        expected.push_back(5);
    }
    EXPECT_EQ(record.scores, expected);
    EXPECT_EQ(hud->getTotalScore(), 195);
    ASSERT_EQ(record.falls.size(), 13u);
    EXPECT_EQ(record.falls.back().code, 3) << "the lone anchor falls last";
    EXPECT_FALSE(board->getBubbles().contains(z));
    // Popped bubbles are drawn at z 5 of the board node, falling ones above them at z 10.
    EXPECT_EQ(z->getLocalZOrder(), 10);
    EXPECT_EQ(row.at(0)->getLocalZOrder(), 5);
    EXPECT_EQ(board->getBaseBubbles().size(), 3u);
    EXPECT_EQ(board->getBubbles().size(), 3u);
    EXPECT_EQ(soundsPlayed("sound/bursting_1.mp3"), 1);

    // Only colour 4 is left: the promoted preview of colour 2 is recoloured, the new one drawn
    // from what is left.
    EXPECT_EQ(board->getColorsInPlay(), std::vector<int>{4});
    EXPECT_EQ(board->getCurrentBubble(), preview);
    EXPECT_EQ(preview->getBubbleColor(), 4);
    ASSERT_NE(board->getNextBubble(), nullptr);
    EXPECT_EQ(board->getNextBubble()->getBubbleColor(), 4);
    EXPECT_EQ(board->getMovesLeft(), 9);

    // The fallen bubbles fall through the pots and off the screen, and are let go.
    frames(600);
    EXPECT_EQ(z->getParent(), nullptr);
    EXPECT_EQ(z->getReferenceCount(), 1u) << "only this test still holds the fallen anchor";
}

TEST_F(BoardPlayTest, WithOnlyFruitLeftNewShotsComeFromTheLevelColours) {
    // fruitsleft.csb: two bubbles of colour 1 beside two linked fruits; a shot a little left of
    // straight up snaps below the first fruit and the first bubble, and pops the two.
    ASSERT_TRUE(start(911));
    ASSERT_TRUE(stepUntilReady());
    ASSERT_TRUE(fire(Vec2(530, 1500)));
    ASSERT_EQ(record.pops, std::vector<int>{3});
    ASSERT_EQ(board->getBubbles().size(), 2u);
    EXPECT_TRUE(board->getColorsInPlay().empty());
    ASSERT_TRUE(stepUntilReady()) << "the player can still shoot";
    Bubble* shooter = board->getCurrentBubble();
    EXPECT_EQ(shooter->getBubbleColor(), 1);
    EXPECT_FALSE(board->getBubbles().contains(shooter));
    ASSERT_NE(board->getNextBubble(), nullptr);
    EXPECT_EQ(board->getNextBubble()->getBubbleColor(), 1);
}

}  // namespace
