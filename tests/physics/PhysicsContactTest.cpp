// Begin-contact listeners deciding whether a pair collides: a rejected pair passes through for the
// rest of that contact, an accepted one bounces; every listener hears, in scene-graph order.
#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// The second value is the restitution. At 1, on both floor and bubble, an accepted contact throws
// the bubble back up instead of letting it settle.
const PhysicsMaterial bouncy(0.1f, 1.f, 0.f);

class PhysicsContactEvents : public PhysicsFixture {
  protected:
    // A pot floor under a falling bubble, with the game's masks.
    void buildFloorAndBubble() {
        // The floor's top is at 500 + 5 = 505, so a bubble of radius 40 first touches it with its
        // centre at about 545. The heights checked in the tests derive from these numbers.
        floor = addStaticBox(Vec2(540, 500), Size(200, 10), bouncy);
        PhysicsShape* floorShape = floor->getPhysicsBody()->getFirstShape();
        // Categories keep their default of all bits, so these masks make the pair both collide and
        // raise events. Whether the bubble gets through is then up to the listeners.
        floorShape->setCollisionBitmask(3);
        floorShape->setContactTestBitmask(1);
        bubble = addFallingCircle(Vec2(540, 700), 40.f, bouncy);
        PhysicsShape* bubbleShape = bubble->getPhysicsBody()->getFirstShape();
        bubbleShape->setCollisionBitmask(1);
        bubbleShape->setContactTestBitmask(1);
    }
    Node* floor = nullptr;
    Node* bubble = nullptr;
};

struct DecisionCase {
    bool accept;
    bool passesThrough;
};

TEST_F(PhysicsContactEvents, BeginDecidesBetweenPassingThroughAndBouncing) {
    for (DecisionCase c : {DecisionCase{false, true}, DecisionCase{true, false}}) {
        SCOPED_TRACE(c.accept ? "accepted" : "rejected");
        startScene();
        buildFloorAndBubble();
        int begins = 0;
        addContactListener([&](PhysicsContact&) {
            ++begins;
            return c.accept;
        });
        float lowest = bubble->getPositionY();
        bool roseAgain = false;
        // Rising is measured against the lowest point so far, with 1 unit of slack for jitter. If
        // y goes 560, 548, 552, lowest is 548 and 552 > 549 counts as a bounce. The test must come
        // before lowest is updated.
        frames(120, [&] {
            float y = bubble->getPositionY();
            if (y > lowest + 1.f) roseAgain = true;
            lowest = std::min(lowest, y);
        });
        if (c.passesThrough) {
            EXPECT_EQ(begins, 1) << "one event for the whole crossing";
            EXPECT_LT(lowest, 400.f);
            EXPECT_FALSE(roseAgain);
        } else {
            // The bubble may come down again within the 120 frames, so more than one begin is
            // allowed here.
            EXPECT_GE(begins, 1);
            // The centre should turn at 545; the 12 units allow for sinking in a little during a
            // step, which gives a limit of 533.
            EXPECT_GT(lowest, 505.f + 40.f - 12.f) << "never sinks through the floor";
            EXPECT_TRUE(roseAgain) << "restitution 1 sends it back up";
        }
    }
}

TEST_F(PhysicsContactEvents, OneRejectingListenerIsEnoughAndAllHearInSceneGraphOrder) {
    buildFloorAndBubble();
    std::vector<std::string> heard;
    Node* below = Node::create();
    Node* above = Node::create();
    scene->addChild(below, 1);
    scene->addChild(above, 2);
    // The lower node's listener is added first, so hearing "above" first shows that the order
    // comes from the scene graph and not from registration.
    addContactListener(
        [&](PhysicsContact&) {
            heard.push_back("below");
            return true;
        },
        nullptr, below);
    addContactListener(
        [&](PhysicsContact&) {
            heard.push_back("above");
            // This listener is heard first, yet the other one is still called, and its later true
            // does not undo the rejection.
            return false;
        },
        nullptr, above);
    frames(90);
    EXPECT_EQ(heard, (std::vector<std::string>{"above", "below"}));
    EXPECT_LT(bubble->getPositionY(), 400.f);
}

// What changes between one bounce and the next, and who hears the second bounce in which order.
struct OrderChange {
    const char* name;
    // addThird is handed in because it needs the scene and the heard list of the running case,
    // which do not exist when the table is built.
    std::function<void(Node* below, Node* above, const std::function<void()>& addThird)> change;
    std::vector<std::string> second;
};

TEST_F(PhysicsContactEvents, HearingOrderFollowsChangesBetweenContacts) {
    const std::vector<OrderChange> changes = {
        {"nothing", [](Node*, Node*, const std::function<void()>&) {}, {"above", "below"}},
        {"the lower node is drawn on top",
         [](Node* below, Node*, const std::function<void()>&) { below->setLocalZOrder(3); },
         {"below", "above"}},
        {"the upper node leaves the scene",
         [](Node*, Node* above, const std::function<void()>&) { above->removeFromParent(); },
         {"below"}},
        {"a third listener joins on top",
         [](Node*, Node*, const std::function<void()>& addThird) { addThird(); },
         {"third", "above", "below"}},
    };
    for (const OrderChange& c : changes) {
        SCOPED_TRACE(c.name);
        startScene();
        buildFloorAndBubble();
        std::vector<std::string> heard;
        // Makes a listener that records its name. The name is kept as a bare pointer, so pass
        // string literals, as the calls below do.
        auto hear = [&heard](const char* who) {
            return [&heard, who](PhysicsContact&) {
                heard.push_back(who);
                return true;  // the bubble bounces and comes down again
            };
        };
        Node* below = Node::create();
        Node* above = Node::create();
        scene->addChild(below, 1);
        scene->addChild(above, 2);
        addContactListener(hear("below"), nullptr, below);
        addContactListener(hear("above"), nullptr, above);
        auto addThird = [&] {
            Node* third = Node::create();
            scene->addChild(third, 5);
            addContactListener(hear("third"), nullptr, third);
        };
        // Stepping one frame at a time stops right after the first contact, so the change lands
        // between two contacts. The limit ends the loop if no contact comes.
        for (int i = 0; i < 120 && heard.empty(); ++i) frames(1);
        ASSERT_EQ(heard, (std::vector<std::string>{"above", "below"}));
        c.change(below, above, addThird);
        // The next loop runs while the list is empty; without this it would stop at once with the
        // names from the first bounce.
        heard.clear();
        for (int i = 0; i < 240 && heard.empty(); ++i) frames(1);
        EXPECT_EQ(heard, c.second);
    }
}

// Covers a node that was never in the scene, a disabled listener and a node that has left. All
// three would reject, so a call to one shows up twice: in its counter and in the bubble falling
// through.
TEST_F(PhysicsContactEvents, ListenersOutsideTheRunningSceneOrDisabledHearNothing) {
    buildFloorAndBubble();
    int orphanHeard = 0, disabledHeard = 0, removedHeard = 0;
    Node* orphan = Node::create();  // never added to the scene
    addContactListener(
        [&](PhysicsContact&) {
            ++orphanHeard;
            return false;
        },
        nullptr, orphan);
    addContactListener([&](PhysicsContact&) {
        ++disabledHeard;
        return false;
    })->setEnabled(false);
    Node* leaving = Node::create();
    scene->addChild(leaving);
    addContactListener(
        [&](PhysicsContact&) {
            ++removedHeard;
            return false;
        },
        nullptr, leaving);
    // Its listener was registered while the node was in the scene, so leaving has to silence it.
    leaving->removeFromParent();
    float lowest = bubble->getPositionY();
    frames(90, [&] { lowest = std::min(lowest, bubble->getPositionY()); });
    EXPECT_EQ(orphanHeard + disabledHeard + removedHeard, 0);
    EXPECT_GT(lowest, 505.f) << "nobody rejected: it bounced on the floor";
}

TEST_F(PhysicsContactEvents, SeparateFollowsAPassedPairOnly) {
    buildFloorAndBubble();
    int begins = 0, separates = 0;
    addContactListener(
        [&](PhysicsContact& contact) {
            ++begins;
            EXPECT_EQ(contact.getEventCode(), PhysicsContact::EventCode::BEGIN);
            // Rejecting stops the collision but not the tracking of the pair: the separate event
            // still arrives once the shapes part.
            return false;
        },
        [&](PhysicsContact& contact) {
            ++separates;
            EXPECT_EQ(contact.getEventCode(), PhysicsContact::EventCode::SEPARATE);
        });
    // After 40 frames the bubble has reached the floor but not left it. They overlap while its
    // centre is between about 545 and 455, and the next 60 frames carry it out below.
    frames(40);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separates, 0) << "still inside the floor";
    frames(60);
    EXPECT_EQ(separates, 1);
}

}  // namespace
}  // namespace physics_test
