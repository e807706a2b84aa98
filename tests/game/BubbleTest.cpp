// The bubble piece: pictures and colour changes, links and their references, the snapping rule,
// the pop and the fall.
#include <gtest/gtest.h>

#include <cmath>

#include "BoardFixture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/ui/Label.h"
#include "game/Bubble.h"
#include "game/Queue.h"

using engine::Vec2;

namespace {

// The cells around a hit bubble at (500, 1000) with r = 47, worked out by hand: a row is
// 47 x 1.72 = 80.84 high, a neighbour in the row 94 away, one in the next row 47 across.
const Vec2 kCells[6] = {{453, 919.16f},  {547, 919.16f},  {594, 1000},
                        {547, 1080.84f}, {453, 1080.84f}, {406, 1000}};
// The cells come back computed in floats while the table holds heights worked out to two decimals,
// so an exact comparison could fail on a correct answer. Both axes must agree to less than 0.01,
// tiny beside the 47 or more between neighbouring cells.
bool near(const Vec2& a, const Vec2& b) {
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// One shot at the bubble in the middle of the cells. Indexes follow the table: 0 lower left, 1
// lower right, 2 right, 3 upper right, 4 upper left, 5 left, with y growing upwards. The order
// matters, since ties go to the later index.
struct SnapCase {
    const char* what;
    Vec2 shot;
    std::vector<int> taken;  // indexes of taken cells
    int expected;            // index of the chosen cell
};

class SnapRule : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapRule, ChoosesTheCell) {
    const SnapCase& c = GetParam();
    // The rule asks about positions, not indexes, so this matches the position against each taken
    // cell. An empty list leaves all six cells free.
    auto occupied = [&](const Vec2& p) {
        for (int i : c.taken)
            if (near(p, kCells[i])) return true;
        return false;
    };
    Vec2 chosen = Bubble::chooseNearCell(Vec2(500, 1000), 47.0, c.shot, occupied);
    EXPECT_TRUE(near(chosen, kCells[c.expected]))
        << c.what << ": got (" << chosen.x << ", " << chosen.y << ")";
}

// For the shot at (500, 910) cells 0 and 1 are both 47 across and 9.16 up, about 47.9 away, and
// the later one wins. For (453, 900) with 0, 1 and 5 taken, the right cell is about 172.9 away,
// the upper left 180.8 and the upper right 203.8, so 2 is chosen although the shot came from the
// lower left.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapRule,
    ::testing::Values(
        SnapCase{"straight below at 90: lower left and right tie, the later wins",
                 Vec2(500, 910),
                 {},
                 1},
        SnapCase{"tie with the lower right taken: the lower left", Vec2(500, 910), {1}, 0},
        SnapCase{
            "right and a little below: the right cell, not an upper one", Vec2(585, 985), {}, 2},
        SnapCase{"right and a little below, right taken: the lower right", Vec2(585, 985), {2}, 1},
        SnapCase{"straight above: upper left and right tie, the later (upper left) wins",
                 Vec2(500, 1090),
                 {},
                 4},
        SnapCase{"far left: the left cell", Vec2(400, 1000), {}, 5},
        SnapCase{"lower left taken and every free cell farther: the nearest free cell",
                 Vec2(453, 900),
                 {0, 1, 5},
                 2},
        SnapCase{"all six taken: the nearest cell", Vec2(600, 1010), {0, 1, 2, 3, 4, 5}, 2}),
    [](const ::testing::TestParamInfo<SnapCase>& info) {
        // Test names may hold only letters, digits and underscores, so the sentences in the cases
        // can't serve; the index names the case and the failure message prints the sentence.
        return "case" + std::to_string(info.index);
    });

class BubblePieceTest : public BoardTest {};

TEST_F(BubblePieceTest, PictureFollowsTheCodeAndOnlyCodesOneToThirteenChangeIt) {
    engine::RefPtr<Bubble> b = Bubble::createWithColor(4);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->getTextureName(), "4.png");
    EXPECT_EQ(b->getContentSize().width, 94.f);
    b->changeBubbleColor(11);
    EXPECT_EQ(b->getBubbleColor(), 11);
    EXPECT_EQ(b->getTextureName(), "11.png");
    // 0 and 14 lie just outside the accepted range, and 21 is a code that fruits carry. The bubble
    // already shows 11, so a refused code must leave both the number and the picture as they were.
    for (int bad : {0, -3, 14, 21}) {
        b->changeBubbleColor(bad);
        EXPECT_EQ(b->getBubbleColor(), 11) << bad;
        EXPECT_EQ(b->getTextureName(), "11.png") << bad;
    }
    auto* label = dynamic_cast<engine::Label*>(b->getChildByName("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "10");
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getLocalZOrder(), 1);
}

TEST_F(BubblePieceTest, MissingPictureGivesNoBubble) {
    EXPECT_EQ(Bubble::createWithColor(99), nullptr);
}

TEST_F(BubblePieceTest, LinksHoldNoReferenceAndNoBubbleTwice) {
    engine::RefPtr<Bubble> a = Bubble::createWithColor(1);
    engine::RefPtr<Bubble> b = Bubble::createWithColor(2);
    // Later counts are compared with this one, not with a fixed number, so the test doesn't depend
    // on how many references creation leaves.
    const auto before = b->getReferenceCount();
    a->addToLinkedBubbles(b.get());
    a->addToLinkedBubbles(b.get());
    EXPECT_EQ(a->getLinkedBubbles().size(), 1u);
    EXPECT_EQ(b->getReferenceCount(), before) << "a link is not ownership";
    // With links in both directions, the next call can show that it clears only the other bubble's
    // side.
    b->addToLinkedBubbles(a.get());
    b->removeFromAllLinkedBubbles();  // takes b out of a's list, keeps b's own
    EXPECT_TRUE(a->getLinkedBubbles().empty());
    EXPECT_EQ(b->getLinkedBubbles().size(), 1u);
    EXPECT_EQ(b->getReferenceCount(), before);
    a->removeFromLinkedBubbles(b.get());  // not linked: nothing
    b->clearLinkedBubbles();
    EXPECT_TRUE(b->getLinkedBubbles().empty());
}

TEST_F(BubblePieceTest, QueueIsFirstInFirstOutAndHoldsAReferencePerItem) {
    engine::RefPtr<Bubble> a = Bubble::createWithColor(1);
    engine::RefPtr<Bubble> b = Bubble::createWithColor(2);
    // The baseline before queueing: a goes in twice and so gains two references, and each one that
    // leaves the queue gives one back.
    const auto held = a->getReferenceCount();
    Queue queue;
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(queue.dequeue(), nullptr);
    queue.enqueue(a.get());
    queue.enqueue(b.get());
    queue.enqueue(a.get());
    EXPECT_EQ(queue.getCount(), 3);
    EXPECT_EQ(a->getReferenceCount(), held + 2);
    EXPECT_EQ(queue.dequeue(), a.get());
    EXPECT_EQ(queue.dequeue(), b.get());
    EXPECT_EQ(queue.getCount(), 1);
    EXPECT_EQ(a->getReferenceCount(), held + 1);
    // One entry for a is still queued here; emptying the queue must release it too, which brings
    // the count back to the baseline.
    queue.init();
    EXPECT_TRUE(queue.isEmpty());
    EXPECT_EQ(a->getReferenceCount(), held);
}

TEST_F(BubblePieceTest, PopGrowsAfterItsDelayAndHidesHalfASecondLater) {
    ASSERT_TRUE(start(907));
    Bubble* b = board->getBubbles().at(0);
    b->matched(0.15f);
    frames(8);  // 0.15 s is 9 frames
    EXPECT_FLOAT_EQ(b->getScale(), 1.f);
    EXPECT_FALSE(b->getChildByName("label")->isVisible());
    // Now 11 frames in, just past the delay of 9, so the growth has begun and the label shows.
    frames(3);
    EXPECT_GT(b->getScale(), 1.f);
    EXPECT_TRUE(b->getChildByName("label")->isVisible());
    // This makes 38 frames, one short of the hiding at 39; the next two step past it.
    frames(27);  // 0.65 s is 39 frames
    EXPECT_TRUE(b->isVisible());
    frames(2);
    EXPECT_FALSE(b->isVisible());
}

TEST_F(BubblePieceTest, OrdinaryBubbleFallsAtOnceAFruitAfterShowingItsPoints) {
    ASSERT_TRUE(start(905));
    Bubble* plain = board->getBubbles().at(0);
    Bubble* fruit = board->getBubbles().at(2);
    ASSERT_EQ(fruit->getBubbleColor(), 21);
    plain->unLinked();
    ASSERT_NE(plain->getPhysicsBody(), nullptr);
    engine::PhysicsShape* shape = plain->getPhysicsBody()->getFirstShape();
    EXPECT_EQ(shape->getType(), engine::PhysicsShape::Type::CIRCLE);
    EXPECT_FLOAT_EQ(shape->getRadius(), 47.f);
    EXPECT_EQ(shape->getCollisionBitmask(), 1u);
    EXPECT_EQ(shape->getContactTestBitmask(), 1u);
    EXPECT_EQ(shape->getCategoryBitmask(), engine::PhysicsShape::ALL_BITS);
    // Only the limits of the starting velocity are checked, up to 500 either way on each axis, not
    // an exact value.
    Vec2 v = plain->getPhysicsBody()->getVelocity();
    EXPECT_LE(std::fabs(v.x), 500.f);
    EXPECT_LE(std::fabs(v.y), 500.f);

    fruit->unLinked();
    auto* label = dynamic_cast<engine::Label*>(fruit->getChildByName("label"));
    EXPECT_EQ(label->getString(), "100");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(fruit->getPhysicsBody(), nullptr);
    // Just over half a second: the fruit has reached double size but still has no body, so it
    // isn't falling yet.
    frames(31);
    EXPECT_FLOAT_EQ(fruit->getScale(), 2.f);
    frames(24);  // 55 frames: short of 1.0 s
    EXPECT_EQ(fruit->getPhysicsBody(), nullptr);
    // 62 frames in all, past the 60 that make one second, so the body must be there by now.
    frames(7);
    EXPECT_NE(fruit->getPhysicsBody(), nullptr);
}

// The falling body is made with the bubble; a bubble whose size changed since falls with a body
// of its new size, and two bubbles never share one.
TEST_F(BubblePieceTest, ABubbleFallsWithABodyOfItsSizeWhenItFalls) {
    ASSERT_TRUE(start(905));
    Bubble* resized = board->getBubbles().at(0);
    Bubble* other = board->getBubbles().at(1);
    // The size changes after the bubble was made and before it falls. A width of 60 gives radius
    // 30, while the untouched neighbour keeps 94 and radius 47.
    resized->setContentSize(engine::Size(60, 60));
    resized->unLinked();
    other->unLinked();
    ASSERT_NE(resized->getPhysicsBody(), nullptr);
    ASSERT_NE(other->getPhysicsBody(), nullptr);
    EXPECT_NE(resized->getPhysicsBody(), other->getPhysicsBody());
    EXPECT_FLOAT_EQ(resized->getPhysicsBody()->getFirstShape()->getRadius(), 30.f);
    EXPECT_FLOAT_EQ(other->getPhysicsBody()->getFirstShape()->getRadius(), 47.f);
    EXPECT_EQ(resized->getPhysicsBody()->getFirstShape()->getCollisionBitmask(), 1u);
    // Two bodies outside any world would also compare equal, so the check for null below is needed
    // to prove that both really joined one.
    EXPECT_EQ(resized->getPhysicsBody()->getWorld(), other->getPhysicsBody()->getWorld());
    EXPECT_NE(resized->getPhysicsBody()->getWorld(), nullptr);
}

}  // namespace
