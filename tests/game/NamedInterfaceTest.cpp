// The board's named operations, each through its name, against the core it delegates to: the
// scroll decision as an action, the colours screened, a free power-up shot, the drop of what
// hangs, and the power-shoot flag. After each one the scene's lists are the core's.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "engine/actions/Actions.h"

using engine::Vec2;

namespace {

constexpr int kRowOfTen = 902;   // a row of ten anchors, two colours
constexpr int kGrid = 910;       // ten rows of eleven, four colours, 60 shots
constexpr int kBombBoard = 920;  // anchor, zigzag column, a row to the right of its foot

class NamedInterfaceTest : public BoardTest {
  protected:
    // The scene lists what the core holds, in its order.
    void expectSceneIsTheCore() const {
        const BoardCore& core = board->getCore();
        const std::vector<BoardCore::Id> ids = core.bubbles();
        ASSERT_EQ(board->getBubbles().size(), ids.size());
        for (size_t i = 0; i < ids.size(); ++i) {
            const Bubble* b = board->getBubbles().at(i);
            EXPECT_EQ(b->getPosition(), core.cell(ids[i]).position) << i;
            EXPECT_EQ(b->getBubbleColor(), core.cell(ids[i]).code) << i;
        }
    }
};

TEST_F(NamedInterfaceTest, CheckBubblesHeightTakesTheCoresDecisionAndHoldsTheShooter) {
    ASSERT_TRUE(start(kGrid));
    ASSERT_TRUE(stepUntilReady());
    const BoardCore::Scroll planned = board->getCore().planScroll();
    const int before = board->getShiftedRows();
    engine::RefPtr<engine::FiniteTimeAction> move(board->checkBubblesHeight());
    ASSERT_TRUE(move);
    EXPECT_FALSE(board->isReadyToShoot()) << "no shot until the move has run";
    EXPECT_EQ(board->getShiftedRows(), before + (planned.move ? planned.rows : 0));
    EXPECT_FLOAT_EQ(move->getDuration(), planned.move ? board->getCore().rules().scrollSeconds : 0);
}

TEST_F(NamedInterfaceTest, ScreenColorsDropsTheColoursNoBubbleHas) {
    ASSERT_TRUE(start(kRowOfTen));
    for (Bubble* b : board->getBubbles()) board->setBubbleCode(b, 1);
    EXPECT_FALSE(board->screenColors(0));
    EXPECT_EQ(board->getColorsInPlay(), std::vector<int>{1});
    EXPECT_EQ(board->getCore().colorsInPlay(), std::vector<int>{1});
    EXPECT_TRUE(board->screenColors(1));
    EXPECT_FALSE(board->screenColors(2));
}

TEST_F(NamedInterfaceTest, APowerUpShotIsNotCountedAndLeavesTheSceneAsTheCore) {
    ASSERT_TRUE(start(kBombBoard));
    ASSERT_TRUE(stepUntilReady());
    const int shots = board->getMovesLeft();
    const size_t before = board->getBubbles().size();
    board->powerUpBomb(board->getBubbles().at(before - 1));
    EXPECT_EQ(board->getMovesLeft(), shots);
    EXPECT_LT(board->getBubbles().size(), before);
    expectSceneIsTheCore();
}

TEST_F(NamedInterfaceTest, ClearHangingBubblesDropsWhatNoLongerHangsFromAnAnchor) {
    ASSERT_TRUE(start(kGrid));
    ASSERT_TRUE(stepUntilReady());
    const size_t before = board->getBubbles().size();
    board->clearHangingBubbles();
    EXPECT_EQ(board->getBubbles().size(), before) << "every bubble hangs from an anchor";
    // One bubble of the bottom row moved far from the rest hangs from nothing.
    engine::RefPtr<Bubble> lone(board->getBubbles().at(before - 1));
    lone->setPosition(540, 400);
    board->arrangeLinkedBubbles();
    board->clearHangingBubbles();
    EXPECT_EQ(board->getBubbles().size(), before - 1);
    EXPECT_FALSE(board->getBubbles().contains(lone.get()));
    expectSceneIsTheCore();
}

// The flag the HUD reads to refuse a second press: set by arming, cleared by the next touch.
TEST_F(NamedInterfaceTest, PowerShootHoldsFromArmingToTheNextTouch) {
    ASSERT_TRUE(start(kBombBoard));
    ASSERT_TRUE(stepUntilReady());
    EXPECT_FALSE(board->getPowerShoot());
    board->actionBubble(PowerUp::Bomb);
    EXPECT_TRUE(board->getPowerShoot());
    tap(Vec2(kStraightUpX, 1500));
    EXPECT_FALSE(board->getPowerShoot());
    board->setPowerShoot(true);
    EXPECT_TRUE(board->getPowerShoot());
}

}  // namespace
