/*
 * Sends hand-made touches through the director's event dispatcher and checks which widget hears
 * them. Button and background listeners append to one shared list in order of arrival, so
 * comparing the whole list shows who got a touch, in what order, and that nobody else did. Other
 * tests read the button's picture and size after a change of state. Where lifetime matters,
 * frames(n) lets the autorelease pool let go before the next touch.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "sprites/AssetFixture.h"

using namespace engine;

namespace {
using Type = Widget::TouchEventType;

const char* nameOf(Type type) {
    switch (type) {
        case Type::BEGAN:
            return "began";
        case Type::MOVED:
            return "moved";
        case Type::ENDED:
            return "ended";
        case Type::CANCELED:
            return "canceled";
    }
    // A value outside the four phases becomes "?", which none of the expected lists contain, so it
    // fails the comparison.
    return "?";
}
}  // namespace

class ButtonTest : public AssetTest {
  protected:
    // A 94 x 94 button centred on (x, y) in the scene that records "<label>.<phase>".
    Button* addButton(const std::string& label, float x, float y, Node* parent = nullptr,
                      int z = 0) {
        Button* button = Button::create("ball.png", "pot.png", "sheet.png");
        button->setPosition(x, y);
        // The listener holds the button as a plain pointer, so it does not keep its own button
        // alive. A wrong sender adds an extra entry, which breaks the exact comparison of the
        // list.
        button->addTouchEventListener([this, label, button](Ref* sender, Type type) {
            events.push_back(label + "." + nameOf(type));
            if (sender != button) events.push_back(label + ".wrong-sender");
        });
        (parent ? parent : scene)->addChild(button, z);
        return button;
    }
    // A listener under everything that takes every touch it hears.
    void addBackground() {
        Node* background = Node::create();
        scene->addChild(background, -100);
        auto* listener = EventListenerTouchOneByOne::create();
        // Only the began phase is recorded, so a whole tap that reaches the background leaves one
        // entry. Returning true claims the touch.
        listener->onTouchBegan = [this](Touch*, Event*) {
            events.push_back("background.began");
            return true;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(listener, background);
    }
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
    // Both phases use touch id 0 and the same point, so a button that is hit reports began and
    // ended with no move between.
    void tap(const Vec2& at) {
        dispatcher()->dispatchTouchBegan(0, at);
        dispatcher()->dispatchTouchEnded(0, at);
    }

    // Grows through the whole test; tests that tap once per case clear it at the start of each
    // round.
    std::vector<std::string> events;
};

TEST_F(ButtonTest, PhasesArriveInOrderWithTheButtonAsSender) {
    addButton("b", 500, 500);
    dispatcher()->dispatchTouchBegan(0, Vec2(500, 500));
    // The button reaches 47 from its centre, so a move of 10 stays inside and the touch can end
    // normally.
    dispatcher()->dispatchTouchMoved(0, Vec2(510, 490));
    dispatcher()->dispatchTouchEnded(0, Vec2(510, 490));
    EXPECT_EQ(events, (std::vector<std::string>{"b.began", "b.moved", "b.ended"}));
}

TEST_F(ButtonTest, ATouchThatEndsOutsideIsCanceledAndACancelledTouchToo) {
    addButton("b", 500, 500);
    dispatcher()->dispatchTouchBegan(0, Vec2(500, 500));
    // 200 to the right is well outside the button. The move is still reported to it, because it
    // owns the touch since began, and only the end turns into canceled.
    dispatcher()->dispatchTouchMoved(0, Vec2(700, 500));
    dispatcher()->dispatchTouchEnded(0, Vec2(700, 500));
    dispatcher()->dispatchTouchBegan(1, Vec2(500, 500));
    dispatcher()->dispatchTouchCancelled(1, Vec2(500, 500));
    EXPECT_EQ(events, (std::vector<std::string>{"b.began", "b.moved", "b.canceled", "b.began",
                                                "b.canceled"}));
}

TEST_F(ButtonTest, TheTopButtonTakesTheTouchAndSwallowsIt) {
    addBackground();
    addButton("low", 500, 500, nullptr, 1);
    addButton("later", 540, 540, nullptr, 1);  // same z, added later: drawn over "low"
    addButton("high", 460, 460, nullptr, 2);
    // "low" covers 453 to 547 on both axes, "later" 493 to 587 and "high" 413 to 507. So 520 lies
    // in the first two only, and 480 in "low" and "high" only. In each pair the one drawn on top
    // must win, and the background must hear just the third tap.
    tap(Vec2(520, 520));  // inside "low" and "later"
    tap(Vec2(480, 480));  // inside "low" and "high"
    tap(Vec2(900, 900));  // inside none
    EXPECT_EQ(events, (std::vector<std::string>{"later.began", "later.ended", "high.began",
                                                "high.ended", "background.began"}));
}

TEST_F(ButtonTest, ButtonsThatCannotBeTouchedLetTheTouchThrough) {
    struct Case {
        const char* what;
        std::function<void(Button*, Node*)> disable;
    };
    // Each case switches the button off by a different route, and in each the touch must reach the
    // background as if no button were there.
    const Case cases[] = {
        {"disabled", [](Button* b, Node*) { b->setEnabled(false); }},
        {"hidden", [](Button* b, Node*) { b->setVisible(false); }},
        {"untouchable", [](Button* b, Node*) { b->setTouchEnabled(false); }},
        {"hidden ancestor", [](Button*, Node* holder) { holder->setVisible(false); }},
        {"not in the scene", [](Button* b, Node*) { b->removeFromParentAndCleanup(false); }},
    };
    for (const Case& c : cases) {
        events.clear();
        Node* holder = Node::create();
        scene->addChild(holder);
        Button* button = addButton("b", 500, 500, holder);
        // Keeps the button valid through the case that takes it out of the scene; the release
        // below balances it.
        button->retain();
        addBackground();
        c.disable(button, holder);
        tap(Vec2(500, 500));
        EXPECT_EQ(events, (std::vector<std::string>{"background.began"})) << c.what;
        button->release();
        // Empties the scene so that the next round has one button and one background again.
        scene->removeAllChildren();
    }
}

TEST_F(ButtonTest, AFullyTransparentButtonStillWorks) {
    Button* button = addButton("pot", 500, 500);
    // Opacity 0 changes only how the button looks. Unlike setVisible(false) above, it leaves the
    // button open to touches.
    button->setOpacity(0);
    tap(Vec2(500, 500));
    EXPECT_EQ(events, (std::vector<std::string>{"pot.began", "pot.ended"}));
}

TEST_F(ButtonTest, HitTestUsesTheButtonsPlaceInTheWorld) {
    Node* parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2.f);
    scene->addChild(parent);
    addButton("b", 100, 100, parent);  // world centre (400, 300), 188 x 188
    struct Case {
        Vec2 at;
        bool hit;
    };
    // Half of 188 is 94, so the button covers x 306 to 494 and y 206 to 394. (490, 390) is just
    // inside, while (500, 300) and (400, 200) miss by 6. (100, 100) is its position within the
    // parent and would hit only if the parent's offset and scale were ignored.
    const Case cases[] = {{{400, 300}, true},  {{490, 390}, true},  {{310, 210}, true},
                          {{500, 300}, false}, {{400, 200}, false}, {{100, 100}, false}};
    for (const Case& c : cases) {
        events.clear();
        tap(c.at);
        EXPECT_EQ(!events.empty(), c.hit) << c.at.x << "," << c.at.y;
    }
}

TEST_F(ButtonTest, ThePictureShownFollowsTheState) {
    Button* button = addButton("b", 500, 500);
    EXPECT_EQ(button->getContentSize(), Size(94, 94));
    EXPECT_EQ(button->getCurrentTextureName(), "ball.png");
    dispatcher()->dispatchTouchBegan(0, Vec2(500, 500));
    EXPECT_EQ(button->getCurrentTextureName(), "pot.png");
    // Dragging off the button brings the normal picture back at once, before the touch ends.
    dispatcher()->dispatchTouchMoved(0, Vec2(800, 800));
    EXPECT_EQ(button->getCurrentTextureName(), "ball.png");
    dispatcher()->dispatchTouchEnded(0, Vec2(800, 800));
    button->setBright(false);
    EXPECT_EQ(button->getCurrentTextureName(), "sheet.png");
    button->setBright(true);
    // Bright has just been set to true, so the third picture now comes from disabling alone.
    button->setEnabled(false);
    EXPECT_EQ(button->getCurrentTextureName(), "sheet.png");
}

TEST_F(ButtonTest, ButtonsFromSheetFramesAndMissingPictures) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    // With PLIST the name is a frame in a loaded sheet, so the sheet is added first. The size is
    // the frame's, 64 by 30, while the texture name reported is that of the sheet's picture.
    Button* framed =
        Button::create("levelselectpotfull.png", "", "", Widget::TextureResType::PLIST);
    EXPECT_EQ(framed->getContentSize(), Size(64, 30));
    EXPECT_EQ(framed->getCurrentTextureName(), "sheet.png");

    LogCapture capture;
    // Missing pictures do not make creation fail: the button exists with zero size, still accepts
    // touches, and the log names the file.
    Button* blank = Button::create("missing.png", "missing.png", "missing.png");
    ASSERT_NE(blank, nullptr);
    EXPECT_TRUE(capture.contains("missing.png"));
    EXPECT_EQ(blank->getContentSize(), Size());
    EXPECT_TRUE(blank->isTouchEnabled());
}

TEST_F(ButtonTest, AButtonMayRemoveItselfFromItsCallback) {
    Button* button = Button::create("ball.png");
    button->setPosition(500, 500);
    button->addTouchEventListener([&](Ref* sender, Type type) {
        events.push_back(nameOf(type));
        // The scene is the button's last owner, so this removes that hold while the button is
        // still delivering the event. The dispatch has to survive it.
        if (type == Type::ENDED) static_cast<Node*>(sender)->removeFromParent();
    });
    scene->addChild(button);
    frames(1);  // the pool lets go: only the scene holds the button
    tap(Vec2(500, 500));
    frames(1);
    // Nothing is left to hear this tap, so the list must still end with the first "ended".
    tap(Vec2(500, 500));
    EXPECT_EQ(events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ButtonTest, AButtonAddedAgainHearsTouchesAgain) {
    Button* button = addButton("b", 500, 500);
    // Removing the button drops the scene's hold, so the test keeps one of its own until the scene
    // holds the button again.
    button->retain();
    button->removeFromParent();
    // Out of the scene the button must stay silent; otherwise the list would hold two pairs.
    tap(Vec2(500, 500));
    scene->addChild(button);
    button->release();
    tap(Vec2(500, 500));
    EXPECT_EQ(events, (std::vector<std::string>{"b.began", "b.ended"}));
}

TEST_F(ButtonTest, AnImageViewSwallowsTouchesOnlyWhenTouchEnabled) {
    addBackground();
    ImageView* view = ImageView::create("pot.png");
    view->setPosition(500, 500);
    scene->addChild(view, 5);
    // The view is not yet open to touches, so this tap passes through to the background. After
    // setTouchEnabled(true) the second tap is swallowed, and the list keeps its single entry.
    tap(Vec2(500, 500));
    view->setTouchEnabled(true);
    tap(Vec2(500, 500));
    EXPECT_EQ(events, (std::vector<std::string>{"background.began"}));
    EXPECT_EQ(view->getTextureName(), "pot.png");
}
