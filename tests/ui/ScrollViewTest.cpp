/*
 * Checks how ScrollView and PageView place and move their content, and how they share touches with
 * the buttons inside. Tests send touches straight to the event dispatcher, and the listener set by
 * addButton writes what a button hears into events, so the order of calls can be compared as a
 * list of words. Time passes through frames(), where 60 frames make up a second. Content scrolls
 * by moving the inner container: its y is lowest when the top of the content shows and rises to 0
 * at the bottom.
 */
#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "sprites/AssetFixture.h"

using namespace engine;

class ScrollViewTest : public AssetTest {
  protected:
    // The level map's shape: a full-screen window over content 6000 high.
    ScrollView* addMap() {
        ScrollView* view = ScrollView::create();
        view->setContentSize(Size(1080, 1920));
        // The inner y runs from 1920 - 6000 = -4080 at the top, which is 0 percent, to 0 at the
        // bottom, which is 100 percent.
        view->setInnerContainerSize(Size(1080, 6000));
        scene->addChild(view);
        return view;
    }
    // The position is in the parent's content, so where the button shows on screen depends on how
    // far the parent is scrolled.
    Button* addButton(Node* parent, const Vec2& at) {
        Button* button = Button::create("ball.png");
        button->setPosition(at);
        button->addTouchEventListener([this](Ref*, Widget::TouchEventType type) {
            // The names are indexed by the enum's value, so they must stay in the order of
            // TouchEventType.
            const char* names[] = {"began", "moved", "ended", "canceled"};
            events.push_back(names[static_cast<int>(type)]);
        });
        parent->addChild(button);
        return button;
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    float innerY(ScrollView* view) { return view->getInnerContainerPosition().y; }

    std::vector<std::string> events;
};

TEST_F(ScrollViewTest, ContentStartsAtTheTopAndChildrenGoInside) {
    ScrollView* view = addMap();
    EXPECT_FLOAT_EQ(innerY(view), 1920 - 6000);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 0);
    Sprite* pot = Sprite::create("pot.png");
    pot->setName("pot1");
    view->addChild(pot);
    EXPECT_EQ(pot->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByName("pot1"), pot);
    EXPECT_EQ(view->findDescendantByName("pot1"), pot);
    view->removeChild(pot);
    EXPECT_EQ(view->getChildByName("pot1"), nullptr);
    EXPECT_EQ(view->getChildrenCount(), 1u);  // the inner container stays

    // An inner size smaller than the window grows to the window on both axes: 500 by 100 becomes
    // 1080 by 1920.
    view->setInnerContainerSize(Size(500, 100));
    EXPECT_EQ(view->getInnerContainerSize(), Size(1080, 1920));
}

TEST_F(ScrollViewTest, ScrollingToAPercentageReachesItWhenTheDurationEnds) {
    for (bool attenuated : {true, false}) {
        ScrollView* view = addMap();
        // Half of the range: the scroll goes from -4080 to -2040.
        const float start = innerY(view), target = -4080.f * 0.5f;
        view->scrollToPercentVertical(50, 1.0f, attenuated);
        frames(30);
        float halfway = (innerY(view) - start) / (target - start);
        if (attenuated)
            EXPECT_GT(halfway, 0.6f);  // decelerates: most of the way done at half time
        else
            EXPECT_NEAR(halfway, 0.5f, 1e-3);
        // Frame 59 of 60: the content must still be on its way, so its y is below the target. The
        // one frame after this completes the second.
        frames(29);
        EXPECT_TRUE(view->isAutoScrolling()) << attenuated;
        EXPECT_LT(innerY(view), target) << attenuated;
        frames(1);
        EXPECT_FALSE(view->isAutoScrolling()) << attenuated;
        EXPECT_NEAR(innerY(view), target, 1e-2) << attenuated;
        EXPECT_NEAR(view->getScrolledPercentVertical(), 50, 1e-3) << attenuated;
        // The next round adds a fresh map at the top, so this one must leave the scene first.
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, BottomTopJumpsAndClamping) {
    ScrollView* view = addMap();
    view->scrollToBottom(0.1f, true);
    // 0.1 seconds is 6 frames.
    frames(6);
    EXPECT_FLOAT_EQ(innerY(view), 0);
    EXPECT_FLOAT_EQ(view->getScrolledPercentVertical(), 100);
    struct Case {
        float asked, percent;
    };
    // Percentages outside 0 to 100 are clamped: 150 lands on 100 and -10 on 0.
    const Case cases[] = {{25, 25}, {0, 0}, {100, 100}, {150, 100}, {-10, 0}};
    for (const Case& c : cases) {
        view->jumpToPercentVertical(c.asked);
        EXPECT_NEAR(view->getScrolledPercentVertical(), c.percent, 1e-3) << c.asked;
    }
    // With a duration of zero the jump happens inside the call, so no frames pass before the
    // check.
    view->scrollToTop(0.f, false);
    EXPECT_FLOAT_EQ(innerY(view), -4080);
}

TEST_F(ScrollViewTest, DraggingMovesTheContentWithinItsRange) {
    ScrollView* view = addMap();
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 960));
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 970));  // not yet a drag
    EXPECT_FLOAT_EQ(innerY(view), -4080);
    // The content moves by the step since the last touch point, 1070 - 970 = 100, and not by the
    // 110 since the touch began. The first 10 did not count as a drag and are not made up later.
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 1070));
    EXPECT_FLOAT_EQ(innerY(view), -3980);
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 1020));
    EXPECT_FLOAT_EQ(innerY(view), -4030);
    // This step of -920 would give -4950, so the position is held at the top, -4080.
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 100));
    EXPECT_FLOAT_EQ(innerY(view), -4080);
    dispatcher()->dispatchTouchEnded(0, Vec2(540, 100));

    view->setTouchEnabled(false);
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 960));
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 1500));
    dispatcher()->dispatchTouchEnded(0, Vec2(540, 1500));
    EXPECT_FLOAT_EQ(innerY(view), -4080);
}

TEST_F(ScrollViewTest, ADragThatBeginsOnAButtonScrollsAndCancelsThePress) {
    ScrollView* view = addMap();
    addButton(view, Vec2(540, 5000));  // at y 920 on screen
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 920));
    dispatcher()->dispatchTouchEnded(0, Vec2(540, 920));
    EXPECT_FLOAT_EQ(innerY(view), -4080);

    // A move of 80 is enough for a drag. The content follows by the full 80, and the button hears
    // moved and then canceled, so the press cannot count as a click.
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 920));
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 1000));
    dispatcher()->dispatchTouchEnded(0, Vec2(540, 1000));
    EXPECT_FLOAT_EQ(innerY(view), -4000);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended", "began", "moved", "canceled"}));

    events.clear();
    view->setTouchEnabled(false);
    // The button has travelled with the content and is now at 5000 - 4000 = 1000.
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 1000));
    dispatcher()->dispatchTouchMoved(0, Vec2(540, 1030));
    dispatcher()->dispatchTouchEnded(0, Vec2(540, 1030));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_FLOAT_EQ(innerY(view), -4000);
}

TEST_F(ScrollViewTest, ContentOutsideTheWindowCannotBeTouched) {
    ScrollView* view = ScrollView::create();
    view->setPosition(0, 500);
    view->setContentSize(Size(1080, 800));
    view->setInnerContainerSize(Size(1080, 3000));
    // With its own touch off, the view does not drag, and just its clipping decides which touches
    // reach the buttons.
    view->setTouchEnabled(false);
    scene->addChild(view);
    // The window covers y 500 to 1300 and the content starts at 800 - 3000 = -2200, so this button
    // shows at 500 + 2250 - 2200 = 550.
    addButton(view, Vec2(540, 2250));  // on screen at y 550, inside the window
    addButton(view, Vec2(300, 2100));  // on screen at y 400, below the window
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 550));
    dispatcher()->dispatchTouchEnded(0, Vec2(540, 550));
    dispatcher()->dispatchTouchBegan(0, Vec2(300, 400));
    dispatcher()->dispatchTouchEnded(0, Vec2(300, 400));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    // Without clipping the button below the window can be pressed, which adds the third event.
    view->setClippingEnabled(false);
    dispatcher()->dispatchTouchBegan(0, Vec2(300, 400));
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(ScrollViewTest, ATouchStopsAScrollInProgress) {
    ScrollView* view = addMap();
    view->scrollToBottom(1.f, true);
    frames(10);
    ASSERT_TRUE(view->isAutoScrolling());
    float stoppedAt = innerY(view);
    dispatcher()->dispatchTouchBegan(0, Vec2(540, 960));
    // The touch is still held down. Had the scroll gone on, these ten frames would have moved the
    // content.
    frames(10);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_FLOAT_EQ(innerY(view), stoppedAt);
}

TEST_F(ScrollViewTest, PageViewShowsOnePageAtATime) {
    PageView* pages = PageView::create();
    pages->setContentSize(Size(1080, 1920));
    scene->addChild(pages);
    std::vector<Node*> made;
    for (const char* name : {"main_panel", "second", "third"}) {
        Node* page = Node::create();
        page->setName(name);
        pages->addChild(page);
        made.push_back(page);
    }
    EXPECT_EQ(pages->getPageCount(), 3u);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(pages->getChildByName("main_panel"), made[0]);
    EXPECT_FLOAT_EQ(made[1]->getPositionX(), 1080);

    // Index 7 is past the end and becomes 2, the last page. Pages sit 1080 apart around the
    // current one, so the first is now at (0 - 2) * 1080 = -2160.
    pages->setCurrentPageIndex(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(made[0]->getPositionX(), -2160);
    EXPECT_FLOAT_EQ(made[2]->getPositionX(), 0);

    addButton(made[0], Vec2(540, 960));  // on a page that is off screen
    // The touch hits the button's place on the page exactly, but that page is not the one shown,
    // so nothing is heard.
    dispatcher()->dispatchTouchBegan(0, Vec2(540 - 2160, 960));
    EXPECT_TRUE(events.empty());

    // Removing the current page, which is the last, makes the page before it current and moves
    // that page to 0.
    pages->removePage(made[2]);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(pages->getPage(1), made[1]);
    EXPECT_FLOAT_EQ(made[1]->getPositionX(), 0);
    pages->removeAllPages();
    // With no pages left there is no current index, and -1 stands for that.
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
    EXPECT_EQ(pages->getChildrenCount(), 0u);
}
