/*
 * Tests how input and custom events travel from the dispatcher to listeners, and how window points
 * map to design coordinates. The event tests register listeners on scene nodes, call the dispatch
 * functions directly and compare what a log or counter collected. They share the director's
 * dispatcher, and the listener counts they expect rely on it starting each test without listeners.
 * The RenderView tests use no fixture: they create views, give them a frame size and a policy, and
 * drain the autorelease pool themselves.
 */
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/core/RenderView.h"
#include "engine/events/EventDispatcher.h"

using namespace engine;

using EventsTest = CoreTest;

namespace {
// Makes a touch listener that writes name.began and name.ended to the log. claim is what
// onTouchBegan returns, which decides whether the listener hears the touch's end. The log is
// captured by reference and must outlive the listener's last call, while name and claim are
// copied.
EventListenerTouchOneByOne* recorder(std::vector<std::string>& log, const std::string& name,
                                     bool claim, bool swallow) {
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallow);
    listener->onTouchBegan = [&log, name, claim](Touch*, Event*) {
        log.push_back(name + ".began");
        return claim;
    };
    listener->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ".ended"); };
    return listener;
}
}  // namespace

TEST_F(EventsTest, TopNodeHearsFirstAndSwallows) {
    std::vector<std::string> log;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* bottom = addNode();
    auto* top = Node::create();
    scene->addChild(top, 10);
    // The bottom listener is added first on purpose: the order must come from the scene, where top
    // has z-order 10, not from the order of registration.
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "bottom", true, true), bottom);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "top", true, true), top);
    dispatcher->dispatchTouchBegan(0, Vec2(10, 10));
    dispatcher->dispatchTouchEnded(0, Vec2(10, 10));
    // Top claims and swallows the touch, so bottom hears neither its beginning nor its end.
    EXPECT_EQ(log, (std::vector<std::string>{"top.began", "top.ended"}));
}

TEST_F(EventsTest, UnclaimedOrUnswallowedTouchGoesOn) {
    std::vector<std::string> log;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* a = addNode();
    Node* b = addNode();
    Node* c = addNode();
    // Of these siblings the one added last is heard first: c, b, a. c does not claim, so the touch
    // goes on although c is set to swallow, and c gets no end. b claims without swallowing, so a
    // still hears it. The end goes to b and a, the two that claimed.
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "a", true, true), a);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "b", true, false), b);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "c", false, true), c);
    dispatcher->dispatchTouchBegan(0, Vec2());
    dispatcher->dispatchTouchEnded(0, Vec2());
    EXPECT_EQ(log,
              (std::vector<std::string>{"c.began", "b.began", "a.began", "b.ended", "a.ended"}));
}

TEST_F(EventsTest, ListenerGoesAwayWithItsNode) {
    std::vector<std::string> log;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* node = addNode();
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "n", true, true), node);
    EXPECT_EQ(dispatcher->listenerCount(), 1u);
    // Taking the node off the scene also unregisters its listener, with no call to the dispatcher.
    // The touch sent afterwards confirms that nothing is left to hear it.
    node->removeFromParent();
    EXPECT_EQ(dispatcher->listenerCount(), 0u);
    dispatcher->dispatchTouchBegan(0, Vec2());
    EXPECT_TRUE(log.empty());
}

// A listener taken off one node and given to another goes with the second node only; a node with
// no listener of its own still takes its children's along.
TEST_F(EventsTest, ListenerMovedToAnotherNodeGoesWithThatNode) {
    std::vector<std::string> log;
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* first = addNode();
    Node* second = addNode();
    auto* listener = recorder(log, "l", true, true);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, first);
    // The same object is registered again on the next line, so the removal must clear its tie to
    // the first node. Otherwise removing that node would take the listener away from the second.
    dispatcher->removeEventListener(listener);
    dispatcher->addEventListenerWithSceneGraphPriority(listener, second);
    first->removeFromParent();
    EXPECT_EQ(dispatcher->listenerCount(), 1u);
    dispatcher->dispatchTouchBegan(0, Vec2());
    EXPECT_EQ(log, (std::vector<std::string>{"l.began"}));
    // Ends touch 0, which the listener claimed, before the scene is changed further.
    dispatcher->dispatchTouchEnded(0, Vec2());

    Node* parent = addNode();
    auto* child = Node::create();
    parent->addChild(child);
    dispatcher->addEventListenerWithSceneGraphPriority(recorder(log, "c", true, true), child);
    // Takes the moved listener away with its present node, so the one still counted is the
    // child's.
    second->removeFromParent();
    EXPECT_EQ(dispatcher->listenerCount(), 1u);
    // The listener sits on the child, and only the parent is removed: the removal has to reach
    // down through a node that has no listener itself.
    parent->removeFromParent();
    EXPECT_EQ(dispatcher->listenerCount(), 0u);
}

TEST_F(EventsTest, CustomEventCarriesItsData) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    int seen = -1;
    Node* hud = addNode();
    auto* listener = EventListenerCustom::create(
        "tick", [&](EventCustom* e) { seen = *static_cast<int*>(e->getUserData()); });
    dispatcher->addEventListenerWithSceneGraphPriority(listener, hud);
    int timeLeft = 29;
    // The listener runs before this call returns, so a pointer to a local is enough and seen can
    // be checked on the next line.
    dispatcher->dispatchCustomEvent("tick", &timeLeft);
    EXPECT_EQ(seen, 29);
}

TEST_F(EventsTest, KeyReleasedReachesEveryKeyListener) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<KeyCode> released;
    for (int i = 0; i < 2; ++i) {
        auto* listener = EventListenerKeyboard::create();
        listener->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(key); };
        // Each listener gets a node of its own. Key events are not swallowed on the way as touches
        // can be, so one release is heard twice.
        dispatcher->addEventListenerWithSceneGraphPriority(listener, addNode());
    }
    dispatcher->dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(released.size(), 2u);
}

// Exact fit: each axis scales on its own, and window points map onto the design space.
TEST(RenderViewTest, ExactFitScalesEachAxis) {
    struct Case {
        float frameW, frameH, scaleX, scaleY;
    };
    // Each scale is the frame's side over the design's: 720 / 1080 = 2/3 and 2160 / 1920 = 1.125.
    // In the second and fourth cases the axes differ, which a single shared scale would fail.
    const Case cases[] = {{720, 1280, 2.f / 3.f, 2.f / 3.f},
                          {1080, 2160, 1.f, 1.125f},
                          {540, 960, 0.5f, 0.5f},
                          {1440, 1920, 4.f / 3.f, 1.f}};
    for (const Case& c : cases) {
        RenderView* view = RenderView::create("Kolbaro");
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::EXACT_FIT);
        EXPECT_FLOAT_EQ(view->getScaleX(), c.scaleX);
        EXPECT_FLOAT_EQ(view->getScaleY(), c.scaleY);
        EXPECT_EQ(view->getVisibleSize(), Size(1080, 1920));
        // Window y runs down and design y runs up, so the window's bottom right corner is (1080,
        // 0) in the design.
        Vec2 bottomRight = view->frameToDesign(Vec2(c.frameW, c.frameH));
        EXPECT_NEAR(bottomRight.x, 1080.f, 1e-3);
        EXPECT_NEAR(bottomRight.y, 0.f, 1e-3);
    }
    // No fixture cleans up after this test, so the created views are let go here.
    AutoreleasePool::getInstance()->clear();
}

// Show-all, as the desktop uses it: the design area keeps its proportions at any window size,
// centred with bars where the window has room to spare, and window points map through that same
// area (its corners are the design's corners, its middle the design's middle).
TEST(RenderViewTest, ShowAllKeepsTheProportionsWithBarsAndMapsPointsThroughTheSameArea) {
    struct Case {
        float frameW, frameH;
        Rect area;  // pixels, y down
    };
    // The scale is the smaller of width / 1080 and height / 1920, and the spare room is split
    // evenly. For 960x540 that is 540 / 1920 = 0.28125, giving a width of 303.75 and a left edge
    // at (960 - 303.75) / 2 = 328.125. For 432x960 it is 0.4, giving a height of 768 and a top
    // edge at 96.
    const Case cases[] = {
        {540, 960, Rect(0, 0, 540, 960)},             // the design's own shape: no bars
        {1080, 1920, Rect(0, 0, 1080, 1920)},         // one pixel per unit
        {960, 540, Rect(328.125f, 0, 303.75f, 540)},  // wide: bars left and right
        {432, 960, Rect(0, 96, 432, 768)},            // narrow: bars above and below
        {1000, 1000, Rect(218.75f, 0, 562.5f, 1000)},
        {1080, 1921, Rect(0, 0.5f, 1080, 1920)},  // one pixel to spare
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frameW << "x" << c.frameH);
        RenderView* view = RenderView::create("Kolbaro");
        view->setFrameSize(c.frameW, c.frameH);
        view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::SHOW_ALL);
        const Rect area = view->getDesignArea();
        EXPECT_NEAR(area.origin.x, c.area.origin.x, 1e-3);
        EXPECT_NEAR(area.origin.y, c.area.origin.y, 1e-3);
        EXPECT_NEAR(area.size.width, c.area.size.width, 1e-3);
        EXPECT_NEAR(area.size.height, c.area.size.height, 1e-3);
        EXPECT_NEAR(area.size.width / area.size.height, 1080.f / 1920.f, 1e-5) << "proportions";
        EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());
        EXPECT_EQ(view->getVisibleSize(), Size(1080, 1920));
        // Pairs of the same point in window pixels and in design units, checked in both
        // directions. The area's top left pairs with y = 1920 because the y axis is flipped.
        const struct {
            Vec2 frame;
            Vec2 design;
        } points[] = {{area.origin, {0, 1920}},
                      {{area.getMaxX(), area.getMaxY()}, {1080, 0}},
                      {{c.frameW / 2, c.frameH / 2}, {540, 960}}};
        for (const auto& p : points) {
            const Vec2 design = view->frameToDesign(p.frame);
            EXPECT_NEAR(design.x, p.design.x, 1e-2);
            EXPECT_NEAR(design.y, p.design.y, 1e-2);
            const Vec2 back = view->designToFrame(p.design);
            EXPECT_NEAR(back.x, p.frame.x, 1e-2);
            EXPECT_NEAR(back.y, p.frame.y, 1e-2);
        }
        // A point in a bar lies outside the design area.
        if (area.origin.x > 0.1f) {
            // Halfway into the left bar. For 960x540 that is about 164 pixels left of the area, or
            // some -583 design units: the result is not clamped to the edge.
            EXPECT_LT(view->frameToDesign(Vec2(area.origin.x / 2, c.frameH / 2)).x, 0.f);
        }
        if (area.origin.y > 0.1f) {
            // The same for the bar above, where y passes the design's top. For 432x960, 48 pixels
            // at scale 0.4 give 1920 + 120 = 2040. The half-pixel bar of 1080x1921 is tested too,
            // as 0.5 is over the 0.1 threshold.
            EXPECT_GT(view->frameToDesign(Vec2(c.frameW / 2, area.origin.y / 2)).y, 1920.f);
        }
    }
    AutoreleasePool::getInstance()->clear();
}

TEST_F(EventsTest, ListenerRemovedAndAddedAgainDuringADispatchStillHears) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    Node* node = addNode();
    int heard = 0;
    auto* listener = EventListenerCustom::create("again", [&](EventCustom*) { ++heard; });
    dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    // Removes and re-adds the other listener while a dispatch is under way. Whether the dispatcher
    // applies such changes at once or later, the pair must leave the listener registered exactly
    // once: heard would be 0 if the removal won and 2 if it were registered twice.
    auto* juggler = EventListenerCustom::create("juggle", [&](EventCustom*) {
        dispatcher->removeEventListener(listener);
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
    });
    // Registered by priority number and not through a node, so the juggler does not depend on the
    // node whose listener it moves.
    dispatcher->addEventListenerWithFixedPriority(juggler, 1);
    dispatcher->dispatchCustomEvent("juggle");
    dispatcher->dispatchCustomEvent("again");
    EXPECT_EQ(heard, 1);
}

TEST_F(EventsTest, TheInputObserverHearsEveryDeliveredInputInTheOrderListenersDo) {
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    std::vector<std::string> heard;
    // Turns each record into "kind id x". The kind's numeric value indexes the names, so their
    // order must follow the enum's. No listener is registered in this test, so the observer is
    // told of input whether or not anyone else hears it.
    dispatcher->setInputObserver([&heard](const InputRecord& input) {
        const char* const names[] = {"began", "moved", "ended", "cancelled", "pressed", "released"};
        heard.push_back(std::string(names[static_cast<int>(input.kind)]) + " " +
                        std::to_string(input.id) + " " + std::to_string(int(input.location.x)));
    });
    dispatcher->dispatchTouchBegan(1, Vec2(10, 0));
    dispatcher->dispatchTouchMoved(1, Vec2(20, 0));
    dispatcher->dispatchTouchEnded(1, Vec2(30, 0));
    dispatcher->dispatchTouchMoved(2, Vec2(40, 0));  // no such touch: nothing is delivered
    dispatcher->dispatchTouchBegan(3, Vec2(50, 0));
    // The cancellation is recorded at the new touch's position, 60, and not where the old touch
    // began, 50.
    dispatcher->dispatchTouchBegan(3, Vec2(60, 0));  // the stale touch is cancelled first
    // Key records carry no touch, so their id and x read 0 in the expected text.
    dispatcher->dispatchKey(KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(KeyCode::KEY_BACK, false);
    // With the observer cleared, the end of touch 3, which is still open, must add nothing to the
    // list.
    dispatcher->setInputObserver(nullptr);
    dispatcher->dispatchTouchEnded(3, Vec2(70, 0));
    EXPECT_EQ(heard, (std::vector<std::string>{"began 1 10", "moved 1 20", "ended 1 30",
                                               "began 3 50", "cancelled 3 60", "began 3 60",
                                               "pressed 0 0", "released 0 0"}));
}
