// Power-up shots and electric bubbles on small boards: the bomb's blast and the drop after it, the
// rainbow's recolouring that spares fruits, electric hits by every kind of shot, arming through
// the HUD's buttons, and the shooter after a free shot with one or two shots left.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "LedgerBoardFixture.h"

using engine::Vec2;

namespace {

constexpr int kBombBoard = 920;          // anchor, zigzag column, a row to the right of its foot
constexpr int kBombBoardOneShot = 921;   // the same with one shot
constexpr int kRainbowBoard = 922;       // fruit anchor, column, fruit and electric at its foot
constexpr int kElectricBoard = 923;      // three branches, electric at (587, 1557)
constexpr int kElectricTwoShots = 924;   // the same with two shots
constexpr int kElectricOneShot = 925;    // the same with one shot
constexpr float kBottomOfBomb = 1314.f;  // y of the column's foot and of the row beside it

class PowerUpTest : public LedgerBoardTest {
  protected:
    Bubble* shotBubble() const { return board->getCurrentBubble(); }
    // The bubbles of the board node with this code that are not on the board.
    std::vector<Bubble*> offBoard(int code) const {
        std::vector<Bubble*> found;
        for (engine::Node* child : board->getMainNode()->getChildren()) {
            auto* b = dynamic_cast<Bubble*>(child);
            if (b && b->getBubbleColor() == code && !board->getBubbles().contains(b))
                found.push_back(b);
        }
        return found;
    }
    std::set<std::pair<float, float>> cells() const {
        std::set<std::pair<float, float>> all;
        for (Bubble* b : board->getBubbles()) all.insert({b->getPositionX(), b->getPositionY()});
        return all;
    }
    void press(int tag) {
        engine::Node* button = hud->getRootNode()->getChildByName(
            tag == GameHUD::kRainbowTag ? "rainbow_button" : "bomb_button");
        ASSERT_NE(button, nullptr);
        hud->powerupCallback(button, GameHUD::TouchType::ENDED);
    }
};

TEST_F(PowerUpTest, BombRemovesWithinThreeAndAHalfShotWidthsScoringTenThenDropsWithoutScore) {
    ASSERT_TRUE(start(kBombBoard));
    ASSERT_TRUE(stepUntilReady());
    board->actionBubble(PowerUp::Bomb);
    ASSERT_EQ(shotBubble()->getBubbleColor(), Bubble::kBomb);
    const float width = shotBubble()->getContentSize().width;
    ASSERT_TRUE(fire(Vec2(kStraightUpX, 1500)));

    // The bomb snapped under the foot of the column and pops there; it never joined the board.
    const std::vector<Bubble*> bombs = offBoard(Bubble::kBomb);
    ASSERT_EQ(bombs.size(), 1u);
    const Vec2 bomb = bombs[0]->getPosition();
    EXPECT_LT(bomb.y, kBottomOfBomb);
    EXPECT_TRUE(bombs[0]->isPopped());

    // Each bubble within reach scores 10; those cut off beyond it fall without score.
    int inReach = 0, cutOff = 0;
    for (const auto& [x, y] : std::vector<std::pair<float, float>>{{540, 1314},
                                                                   {493, 1395},
                                                                   {540, 1476},
                                                                   {634, 1314},
                                                                   {728, 1314},
                                                                   {822, 1314},
                                                                   {916, 1314},
                                                                   {1010, 1314},
                                                                   {493, 1557},
                                                                   {540, 1638},
                                                                   {493, 1719},
                                                                   {540, 1800}}) {
        const bool reached = bomb.distance(Vec2(x, y)) <= 3.5f * width;
        const bool foot = y == kBottomOfBomb && x > 822;  // held only through the blasted row
        if (reached) ++inReach;
        if (!reached && foot) ++cutOff;
        EXPECT_EQ(bubbleAt(x, y) != nullptr, !reached && !foot) << x << "," << y;
    }
    EXPECT_EQ(inReach, 6);
    EXPECT_EQ(cutOff, 2);
    EXPECT_EQ(record.scores, std::vector<int>(6, 10));
    EXPECT_EQ(record.falls.size(), 8u);
    EXPECT_EQ(hud->getTotalScore(), 60);
    EXPECT_EQ(board->getMovesLeft(), 10) << "a power-up is not a shot";
    EXPECT_EQ(soundsPlayed("sound/spark.aac"), 1);
    EXPECT_NE(board->getMainNode()->getChildByName("spark"), nullptr);
    EXPECT_TRUE(stepUntilReady()) << "shooting is allowed again after the scroll";
    EXPECT_NE(shotBubble()->getBubbleColor(), Bubble::kBomb);
}

TEST_F(PowerUpTest, RainbowRecoloursWithinReachSparingFruitsAndTurningElectricOrdinary) {
    ASSERT_TRUE(start(kRainbowBoard));
    ASSERT_TRUE(stepUntilReady());
    std::set<int> before;
    for (Bubble* b : board->getBubbles())
        if (b->getBubbleColor() <= 10) before.insert(b->getBubbleColor());
    ASSERT_GT(before.size(), 1u) << "the test needs a board of several colours";
    ASSERT_NE(bubbleAt(634, 1476), nullptr);
    ASSERT_EQ(bubbleAt(634, 1476)->getBubbleColor(), Bubble::kElectric);

    board->actionBubble(PowerUp::Rainbow);
    ASSERT_TRUE(fire(Vec2(kStraightUpX, 1500)));

    ASSERT_EQ(board->getBubbles().size(), 7u) << "nothing pops, nothing falls";
    EXPECT_EQ(bubbleAt(540, 1800)->getBubbleColor(), 21);
    EXPECT_EQ(bubbleAt(446, 1476)->getBubbleColor(), 22);
    std::set<int> after;
    for (Bubble* b : board->getBubbles())
        if (b->getBubbleColor() < Bubble::kFruitAbove) after.insert(b->getBubbleColor());
    ASSERT_EQ(after.size(), 1u) << "every bubble in reach took the one colour";
    const int c = *after.begin();
    EXPECT_GE(c, 1);
    EXPECT_LE(c, 4);
    EXPECT_TRUE(record.scores.empty());
    EXPECT_TRUE(record.pops.empty());
    EXPECT_EQ(record.snaps, 0) << "the rainbow is not snapped";
    EXPECT_EQ(board->getMovesLeft(), 10);
    const std::vector<Bubble*> rainbows = offBoard(Bubble::kRainbow);
    ASSERT_EQ(rainbows.size(), 1u);
    EXPECT_TRUE(rainbows[0]->isPopped());
}

// Whatever the shot, the electric bubble goes off: its row and every row below leave the board
// and fall, with no score, and the shot is not counted; the shot falls too, and is reported so.
class ElectricHitTest : public PowerUpTest, public ::testing::WithParamInterface<int> {};

TEST_P(ElectricHitTest, ClearsItsRowAndThoseBelow) {
    const int arm = GetParam();
    ASSERT_TRUE(start(kElectricBoard));
    ASSERT_TRUE(stepUntilReady());
    if (arm) board->actionBubble(static_cast<PowerUp>(arm));
    engine::RefPtr<Bubble> shot(shotBubble());
    engine::RefPtr<Bubble> electric(bubbleAt(587, 1557));
    ASSERT_NE(electric.get(), nullptr);
    ASSERT_TRUE(fire(Vec2(kStraightUpX, 1500)));

    std::set<std::pair<float, float>> expected;
    for (float x : {164, 258, 352, 446, 540, 634, 728, 822, 916}) expected.insert({x, 1800});
    for (const auto& c : std::vector<std::pair<float, float>>{{493, 1719},
                                                              {587, 1719},
                                                              {540, 1638},
                                                              {211, 1719},
                                                              {164, 1638},
                                                              {869, 1719},
                                                              {916, 1638}})
        expected.insert(c);
    EXPECT_EQ(cells(), expected);
    // Every bubble that falls is reported, the shot first.
    ASSERT_EQ(record.falls.size(), 7u);
    EXPECT_EQ(record.falls.front().code, shot->getBubbleColor());
    EXPECT_TRUE(record.scores.empty());
    EXPECT_EQ(board->getMovesLeft(), 10);
    EXPECT_TRUE(electric->isPopped());
    EXPECT_NE(electric->getPhysicsBody(), nullptr) << "the electric bubble pops and falls";
    EXPECT_NE(shot->getPhysicsBody(), nullptr) << "the shot falls";
    EXPECT_EQ(shot->getBubbleColor(), arm == 0 ? shot->getBubbleColor() : 10 + arm);
    EXPECT_EQ(board->getColorsInPlay(), (std::vector<int>{1, 2})) << "colours are not pruned";
    EXPECT_NE(board->getMainNode()->getChildByName("spark"), nullptr);
    EXPECT_TRUE(stepUntilReady());
    EXPECT_NE(shotBubble(), shot.get());
}

INSTANTIATE_TEST_SUITE_P(OrdinaryRainbowAndBomb, ElectricHitTest, ::testing::Values(0, 1, 2));

// A free shot with one or two shots left: the shooter never takes back the bubble just shot nor
// one from the board, and the shots left are played out one by one to the end of the game.
struct FreeShotCase {
    const char* name;
    int level;
    int arm;  // power-up armed before the free shot, 0 for none
    int shotsAfter;
};

class FreeShotTest : public PowerUpTest, public ::testing::WithParamInterface<FreeShotCase> {};

TEST_P(FreeShotTest, TheShooterGetsAFreshBubbleAndTheShotsFollow) {
    const FreeShotCase& c = GetParam();
    ASSERT_TRUE(start(c.level));
    ASSERT_TRUE(stepUntilReady());
    if (c.arm) board->actionBubble(static_cast<PowerUp>(c.arm));
    std::vector<engine::RefPtr<Bubble>> shot{engine::RefPtr<Bubble>(shotBubble())};
    ASSERT_TRUE(fire(Vec2(kStraightUpX, 1500)));
    EXPECT_EQ(board->getMovesLeft(), c.shotsAfter);

    int fired = 0;
    while (!board->isGameEnded() && fired < 10) {
        ASSERT_TRUE(stepUntilReady());
        Bubble* loaded = shotBubble();
        for (const auto& spent : shot) EXPECT_NE(loaded, spent.get()) << "a shot bubble again";
        EXPECT_FALSE(board->getBubbles().contains(loaded)) << "a board bubble in the shooter";
        const auto& colors = board->getColorsInPlay();
        EXPECT_NE(std::find(colors.begin(), colors.end(), loaded->getBubbleColor()), colors.end());
        shot.emplace_back(loaded);
        // Sideways and high: the shot flies past the board and is lost.
        ASSERT_TRUE(fire(Vec2(1000, 1900)));
        ++fired;
        frames(1);
    }
    EXPECT_EQ(fired, c.shotsAfter);
    EXPECT_TRUE(board->isGameEnded());
    EXPECT_EQ(board->getMovesLeft(), 0);
}

INSTANTIATE_TEST_SUITE_P(OneAndTwoShotsLeft, FreeShotTest,
                         ::testing::Values(FreeShotCase{"ElectricWithOne", kElectricOneShot, 0, 1},
                                           FreeShotCase{"ElectricWithTwo", kElectricTwoShots, 0, 2},
                                           FreeShotCase{"BombWithOne", kBombBoardOneShot, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUpTest, TwoPressesBeforeTheShotLoadOnePowerUpAndTakeOneItem) {
    ASSERT_TRUE(start(kElectricBoard));
    ASSERT_TRUE(stepUntilReady());
    StoreEngine* ledger = StoreEngine::getInstance();
    ledger->giveItem("rainbow_bubble", 2);
    ledger->giveItem("bomb_bubble", 2);
    const int rainbows = ledger->getItem("rainbow_bubble");
    const int bombs = ledger->getItem("bomb_bubble");
    press(GameHUD::kRainbowTag);
    press(GameHUD::kBombTag);
    press(GameHUD::kRainbowTag);
    EXPECT_EQ(shotBubble()->getBubbleColor(), Bubble::kRainbow);
    EXPECT_EQ(ledger->getItem("rainbow_bubble"), rainbows - 1);
    EXPECT_EQ(ledger->getItem("bomb_bubble"), bombs);
}

TEST_F(PowerUpTest, APressWhileTheShotFliesArmsTheNextShooterAndLeavesTheShotAsItIs) {
    ASSERT_TRUE(start(kBombBoard));
    ASSERT_TRUE(stepUntilReady());
    engine::RefPtr<Bubble> shot(shotBubble());
    const int code = shot->getBubbleColor();
    tap(Vec2(kStraightUpX, 1500));
    ASSERT_TRUE(board->isShootingNow());
    board->actionBubble(PowerUp::Bomb);
    EXPECT_EQ(shot->getBubbleColor(), code);
    for (int i = 0; i < 400 && record.resolved == 0; ++i) frames(1);
    ASSERT_EQ(record.resolved, 1);
    EXPECT_EQ(record.snaps, 1) << "an ordinary shot";
    EXPECT_EQ(shot->getBubbleColor(), code);
    EXPECT_EQ(shotBubble()->getBubbleColor(), Bubble::kBomb);
}

}  // namespace
