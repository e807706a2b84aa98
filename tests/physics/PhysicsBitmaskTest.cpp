// Which pairs of shapes collide and which raise contact events, for combinations of the three
// masks, run through the real world: a circle falls onto a static box and either rests on it or
// passes through, with or without begin events.
#include <cstdint>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// The table below follows two rules. A pair collides when each category shares a bit with the
// other's collision mask, so both sides must agree. It raises contact events when either category
// shares a bit with the other's contactTest mask, so one side is enough.
struct Masks {
    uint32_t category, collision, contactTest;
};
constexpr uint32_t ALL = PhysicsShape::ALL_BITS;

struct MaskCase {
    const char* name;
    Masks a, b;
    bool collide;
    bool contact;
};

// Worked example, "contact only, through b's contact-test mask": a's category 1 & b's collision 2
// is 0, so there is no collision, but a's category 1 & b's contactTest 1 is 1, so events are
// raised.
const std::vector<MaskCase> maskRules = {
    {"engine defaults on both", {ALL, ALL, 0}, {ALL, ALL, 0}, true, false},
    {"falling bubble and pot floor", {ALL, 1, 1}, {ALL, 3, 1}, true, true},
    {"falling bubble and pot side", {ALL, 1, 1}, {ALL, ALL, 0}, true, true},
    {"falling bubble and wall", {ALL, 1, 1}, {ALL, 1, 1}, true, true},
    {"only one category in the other's collision mask", {1, 1, 0}, {2, 1, 0}, false, false},
    {"contact only, through b's contact-test mask", {1, 1, 0}, {2, 2, 1}, false, true},
    {"contact only, through a's contact-test mask", {1, 2, 2}, {2, 2, 0}, false, true},
    {"collide, contact-test masks miss the categories", {1, 2, 4}, {2, 1, 8}, true, false},
    {"collide and contact through one side only", {1, 2, 0}, {2, 1, 1}, true, true},
    {"nothing shared", {1, 1, 0}, {2, 2, 0}, false, false},
};

void applyMasks(PhysicsShape* shape, const Masks& masks) {
    shape->setCategoryBitmask(masks.category);
    shape->setCollisionBitmask(masks.collision);
    shape->setContactTestBitmask(masks.contactTest);
}

class PhysicsBitmask : public PhysicsFixture {};

// Asks the shape functions directly, with no bodies or world, and in both argument orders, since
// the answer must not depend on which shape comes first.
TEST_F(PhysicsBitmask, RulesAsPureFunctions) {
    for (const MaskCase& c : maskRules) {
        SCOPED_TRACE(c.name);
        PhysicsShape* a = PhysicsShape::createCircle(1.f);
        PhysicsShape* b = PhysicsShape::createCircle(1.f);
        applyMasks(a, c.a);
        applyMasks(b, c.b);
        EXPECT_EQ(PhysicsShape::collide(*a, *b), c.collide);
        EXPECT_EQ(PhysicsShape::collide(*b, *a), c.collide);
        EXPECT_EQ(PhysicsShape::raiseContact(*a, *b), c.contact);
        EXPECT_EQ(PhysicsShape::raiseContact(*b, *a), c.contact);
    }
}

// With these values two untouched shapes collide but raise no events; a contact-test bit has to be
// set on one of them first.
TEST_F(PhysicsBitmask, NewShapesCarryTheEngineDefaults) {
    PhysicsShape* shape = PhysicsShape::createBox(Size(10, 10));
    EXPECT_EQ(shape->getCategoryBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(shape->getCollisionBitmask(), 0xFFFFFFFFu);
    EXPECT_EQ(shape->getContactTestBitmask(), 0u);
}

// Each case runs twice: the falling circle with a's masks, then with b's.
TEST_F(PhysicsBitmask, FallingCircleRestsOrPassesAndRaisesEventsByTheMasks) {
    // The box is centred at y 500 and 20 high, so its top is at 500 + 10 = 510. The circle has the
    // default radius 20 and should come to rest with its centre near 530.
    const float boxTop = 510.f;
    for (const MaskCase& c : maskRules) {
        for (bool circleIsA : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (circleIsA ? " (circle a)" : " (circle b)"));
            // A fresh scene drops the bodies and listeners of the previous run, which would
            // otherwise disturb the fall and the counts.
            startScene();
            Node* box = addStaticBox(Vec2(540, 500), Size(400, 20));
            Node* circle = addFallingCircle(Vec2(540, 600));
            // The masks must be in place before the first frame, while the circle is still well
            // above the box.
            applyMasks(circle->getPhysicsBody()->getFirstShape(), circleIsA ? c.a : c.b);
            applyMasks(box->getPhysicsBody()->getFirstShape(), circleIsA ? c.b : c.a);
            int begins = 0, separates = 0;
            addContactListener(
                [&](PhysicsContact& contact) {
                    ++begins;
                    // The order of the two shapes in a contact is not fixed, so both are accepted.
                    PhysicsShape* shapes[] = {contact.getShapeA(), contact.getShapeB()};
                    EXPECT_TRUE((shapes[0]->getBody()->getNode() == circle &&
                                 shapes[1]->getBody()->getNode() == box) ||
                                (shapes[0]->getBody()->getNode() == box &&
                                 shapes[1]->getBody()->getNode() == circle));
                    // Accepting leaves the outcome to the masks: a pair that shares contact bits
                    // but no collision bits still passes through.
                    return true;
                },
                [&](PhysicsContact&) { ++separates; });

            frames(90);

            float y = circle->getPositionY();
            if (c.collide) {
                EXPECT_NEAR(y, boxTop + 20.f, 2.f) << "should rest on the box";
            } else {
                // The box ends at y 490, so a centre below 300 is far past it and the shapes no
                // longer touch.
                EXPECT_LT(y, 300.f) << "should have passed through the box";
            }
            EXPECT_EQ(begins, c.contact ? 1 : 0);
            // A pair that passed through has separated again; a resting pair still touches.
            EXPECT_EQ(separates, c.contact && !c.collide ? 1 : 0);
        }
    }
}

// Masks are read at every step: a circle resting on a box whose collision mask then changes so
// that the pair no longer collides falls through at once, not only after the two have parted.
TEST_F(PhysicsBitmask, AMaskChangedWhileTouchingTakesEffectAtOnce) {
    startScene();
    addStaticBox(Vec2(540, 500), Size(400, 20));
    Node* circle = addFallingCircle(Vec2(540, 600));
    frames(90);
    ASSERT_NEAR(circle->getPositionY(), 530.f, 2.f) << "resting on the box";
    circle->getPhysicsBody()->getFirstShape()->setCollisionBitmask(0);
    frames(60);
    EXPECT_LT(circle->getPositionY(), 300.f);
}

}  // namespace
}  // namespace physics_test
