// Laying out a board from its level file and board scene file: anchors by the rounded-up
// placeholder position, fruit codes from the base list, skipped placeholders, the colours in play,
// the shooter and preview, and broken level files.
#include <gtest/gtest.h>

#include <functional>

#include "BoardFixture.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "levels/GameScene.h"

using engine::Vec2;

namespace {

class BoardSetupTest : public BoardTest {};

struct AnchorCase {
    int level;
    bool anchored;
};

TEST_F(BoardSetupTest, PlaceholderPositionsRoundUpAndOnlyExactBasePointsAnchor) {
    // ceil.csb puts bubble_1 at x 100.3; level 903 lists (101, 1800) as a base point, 904 (100,
    // 1800).
    for (const AnchorCase& c : {AnchorCase{903, true}, AnchorCase{904, false}}) {
        TearDown();
        SetUp();
        ASSERT_TRUE(start(c.level));
        ASSERT_EQ(board->getBubbles().size(), 2u);
        Bubble* first = board->getBubbles().at(0);
        EXPECT_EQ(first->getPosition(), Vec2(101, 1800)) << c.level;
        EXPECT_EQ(board->getBubbles().at(1)->getPosition(), Vec2(300, 1800)) << c.level;
        EXPECT_EQ(board->getBaseBubbles().contains(first), c.anchored) << c.level;
        EXPECT_EQ(board->getBaseBubbles().size(), c.anchored ? 1u : 0u) << c.level;
    }
}

TEST_F(BoardSetupTest, FruitCodesComeFromTheBaseListAndOnlyTheFirstFruitAnchors) {
    ASSERT_TRUE(start(905));
    const auto& bubbles = board->getBubbles();
    ASSERT_EQ(bubbles.size(), 4u);
    EXPECT_EQ(bubbles.at(2)->getBubbleColor(), 21);
    EXPECT_EQ(bubbles.at(3)->getBubbleColor(), 22);
    EXPECT_EQ(bubbles.at(2)->getPosition(), Vec2(400, 1800));
    // bubble_1 stands on the base point (21, 1800), which in a fruit level is no position.
    EXPECT_EQ(bubbles.at(0)->getPosition(), Vec2(21, 1800));
    ASSERT_EQ(board->getBaseBubbles().size(), 1u);
    EXPECT_EQ(board->getBaseBubbles().at(0), bubbles.at(2));
}

TEST_F(BoardSetupTest, MissingPlaceholderIsSkippedWithALogLine) {
    engine::LogCapture log;
    ASSERT_TRUE(start(906));
    EXPECT_EQ(board->getBubbles().size(), 2u);
    EXPECT_TRUE(log.contains("bubble_2")) << "no log line names the missing placeholder";
}

TEST_F(BoardSetupTest, StartStateOfTheShooterPreviewColoursAndBoardNode) {
    ASSERT_TRUE(start(901));
    EXPECT_EQ(board->getColorsInPlay(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(board->getMainNode()->getPosition(), Vec2(0, -94));
    EXPECT_EQ(board->getMovesLeft(), 10);
    EXPECT_FLOAT_EQ(board->getBubbleRadius(), 47.f);
    ASSERT_TRUE(stepUntilReady());
    Bubble* shooter = board->getCurrentBubble();
    Bubble* preview = board->getNextBubble();
    ASSERT_TRUE(shooter && preview && shooter != preview);
    // The shooter has moved into the board node: (540, 141) on screen is (540, 235) there.
    EXPECT_EQ(shooter->getParent(), board->getMainNode());
    EXPECT_EQ(shooter->getPosition(), Vec2(540, 235));
    EXPECT_EQ(preview->getParent(), board);
    EXPECT_EQ(preview->getPosition(), Vec2(324, 141));
    // The shots label shows the count from the first loading on.
    ASSERT_NE(board->getMovesLabel(), nullptr);
    EXPECT_EQ(board->getMovesLabel()->getString(), "10");
    EXPECT_EQ(board->getMovesLabel()->getColor(), engine::Color3B::green());
}

TEST_F(BoardSetupTest, PotsWallsAndTopEdgeStandInTheWorld) {
    ASSERT_TRUE(start(907));
    for (int n = 1; n <= 5; ++n) {
        engine::Node* front = board->getChildByTag(10 * n);
        ASSERT_NE(front, nullptr) << n;
        EXPECT_EQ(front->getPosition(), Vec2(108 + 216 * (n - 1), 150)) << n;
        ASSERT_NE(front->getPhysicsBody(), nullptr);
        const auto& shapes = front->getPhysicsBody()->getShapes();
        ASSERT_EQ(shapes.size(), 3u);
        EXPECT_EQ(shapes[0]->getCollisionBitmask(), 3u);
        EXPECT_EQ(shapes[0]->getContactTestBitmask(), 1u);
        EXPECT_EQ(shapes[1]->getOffset(), Vec2(-110, 0));
        EXPECT_EQ(shapes[2]->getOffset(), Vec2(95, 0));
        engine::Node* splash = board->getChildByTag(100 * n);
        ASSERT_NE(splash, nullptr) << n;
        EXPECT_EQ(splash->getPosition(), Vec2(front->getPositionX(), 100));
    }
}

// The fixed children of the board layer, found by what they show, with their drawing order and
// place on the 1080 x 1920 screen (r = 47).
struct LayerChildCase {
    const char* what;
    std::function<engine::Node*(BubbleMain*)> find;
    int z;
    Vec2 position;
    float scale;
};

engine::Node* childShowing(BubbleMain* board, const std::string& prefix, int nth = 0) {
    for (engine::Node* child : board->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTextureName().rfind(prefix, 0) == 0 && nth-- == 0) return child;
    }
    return nullptr;
}

TEST_F(BoardSetupTest, LayerChildrenStandAtTheirPlacesAndDrawingOrders) {
    ASSERT_TRUE(start(907));
    const std::vector<LayerChildCase> cases = {
        {"background", [](BubbleMain* b) { return childShowing(b, "background"); }, -20,
         Vec2(540, 960), 1.f},
        {"shooting pad", [](BubbleMain* b) { return b->getChildByName("shooting_particle"); }, -5,
         Vec2(540, 141), 1.5f},
        {"board node", [](BubbleMain* b) { return b->getMainNode(); }, 0, Vec2(0, -94), 1.f},
        {"swap arrow", [](BubbleMain* b) -> engine::Node* { return b->getRotateSprite(); }, 10,
         Vec2(432, 141), 1.f},
        {"shots label", [](BubbleMain* b) -> engine::Node* { return b->getMovesLabel(); }, 11,
         Vec2(432, 129.25f), 0.8f},
        {"preview", [](BubbleMain* b) -> engine::Node* { return b->getNextBubble(); }, 5,
         Vec2(324, 141), 1.f},
        {"pot 3 front", [](BubbleMain* b) { return b->getChildByTag(30); }, 10, Vec2(540, 150),
         1.f},
        {"pot 3 back", [](BubbleMain* b) { return childShowing(b, "pot3_2.png"); }, -10,
         Vec2(540, 150), 1.f},
        {"pot 3 splash", [](BubbleMain* b) { return b->getChildByTag(300); }, 0, Vec2(540, 100),
         1.5f},
        {"left wall", [](BubbleMain* b) { return childShowing(b, "wall.png", 0); }, 0, Vec2(0, 960),
         1.f},
        {"right wall", [](BubbleMain* b) { return childShowing(b, "wall.png", 1); }, 0,
         Vec2(1080, 960), 1.f},
        {"top edge", [](BubbleMain* b) { return childShowing(b, "floor.png"); }, 0, Vec2(540, 1920),
         1.f},
    };
    for (const LayerChildCase& c : cases) {
        engine::Node* node = c.find(board);
        ASSERT_NE(node, nullptr) << c.what;
        EXPECT_EQ(node->getParent(), board) << c.what;
        EXPECT_EQ(node->getLocalZOrder(), c.z) << c.what;
        EXPECT_EQ(node->getPosition(), c.position) << c.what;
        // Two shots: the label warns at once, its pulse growing it from its scale.
        if (node == board->getMovesLabel()) {
            EXPECT_TRUE(node->isRunningActionWithTag(10)) << c.what;
            EXPECT_GE(node->getScale(), c.scale) << c.what;
        } else {
            EXPECT_FLOAT_EQ(node->getScale(), c.scale) << c.what;
        }
    }
    // The arrow turns for ever; after the hand-over the shooter sits in the board node at z 5.
    EXPECT_GT(board->getRotateSprite()->getNumberOfRunningActions(), 0u);
    ASSERT_TRUE(stepUntilReady());
    EXPECT_EQ(board->getCurrentBubble()->getParent(), board->getMainNode());
    EXPECT_EQ(board->getCurrentBubble()->getLocalZOrder(), 5);
}

TEST_F(BoardSetupTest, MissingLevelFileGivesAnEmptyBoardWithoutShotsAndNoCrash) {
    // The level is not played: at its first frame the game leaves for the map, so the board is
    // held here from the start.
    engine::Scene* scene = GameScene::createSceneWithLevelData(LevelData::create(999));
    engine::Director::getInstance()->runWithScene(scene);
    engine::RefPtr<BubbleMain> held(GameScene::boardOf(scene));
    ASSERT_TRUE(held);
    EXPECT_TRUE(held->isUnplayable());
    EXPECT_TRUE(held->getBubbles().empty());
    EXPECT_EQ(held->getMovesLeft(), 0);
    EXPECT_EQ(held->getCurrentBubble(), nullptr);
    frames(120);
    tap(Vec2(540, 1000));
    frames(2);
    EXPECT_FALSE(held->isShootingNow());
    EXPECT_TRUE(held->isGameEnded());
}

}  // namespace
