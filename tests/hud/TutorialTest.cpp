// The tutorial overlay on the real levels 1 and 3: shown 1.5 s after the start with its frames,
// never on level 2, taken away by the first touch on the board (which aims and fires as any
// other) or by the HUD's menu button (which also toggles the menu).
#include "HudFixture.h"
#include "game/AimGuide.h"

namespace {

class TutorialTest : public HudTest {
  protected:
    engine::Node* overlay() const { return hud->getChildByName("tutorial"); }
    // The overlay's only action is the timeline of "Tutorial.csb".
    engine::ActionTimeline* overlayTimeline() const {
        return overlay() ? dynamic_cast<engine::ActionTimeline*>(
                               overlay()->getActionByTag(engine::Action::INVALID_TAG))
                         : nullptr;
    }
    bool waitForOverlay() {
        return stepUntil([this] { return overlay() != nullptr; }, 200);
    }
};

TEST_F(TutorialTest, ShownOnLevelsOneAndThreeWithTheirFrames) {
    struct Case {
        int level;
        bool shown;
        int first, loopStart, loopEnd;
    };
    const Case cases[] = {{1, true, 0, 20, 100}, {2, false, 0, 0, 0}, {3, true, 120, 130, 145}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        engine::Director::getInstance()->reset();
        ASSERT_TRUE(start(c.level));
        seconds(1.4f);
        EXPECT_EQ(overlay(), nullptr);
        stepUntil([this] { return overlay() != nullptr; }, 12);  // by 1.6 s
        ASSERT_EQ(overlay() != nullptr, c.shown);
        if (!c.shown) {
            seconds(10.f);
            EXPECT_EQ(overlay(), nullptr);
            continue;
        }
        EXPECT_EQ(overlay()->getLocalZOrder(), 15);
        engine::ActionTimeline* timeline = overlayTimeline();
        ASSERT_NE(timeline, nullptr);
        EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 0.4f);
        EXPECT_TRUE(timeline->isLooping());
        EXPECT_EQ(timeline->getStartFrame(), c.loopStart);
        EXPECT_EQ(timeline->getEndFrame(), c.loopEnd);
        EXPECT_LE(std::abs(timeline->getCurrentFrame() - c.first), 1);
        ASSERT_NE(overlay()->getChildByName("hand"), nullptr);
        auto* line = dynamic_cast<engine::Label*>(overlay()->getChildByName("tutorial_text"));
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->getString(),
                  LanguageManager::getInstance()->getStringForKey("tutorial_hint"));
        EXPECT_NE(line->getString(), "");
        // Long after, it still loops inside its range.
        seconds(20.f);
        EXPECT_GE(timeline->getCurrentFrame(), c.loopStart);
        EXPECT_LE(timeline->getCurrentFrame(), c.loopEnd);
        EXPECT_TRUE(overlay()->getChildByName("hand")->isVisible());
    }
}

// The hint never swallows a shot: a touch begun before it came fires as aimed and takes it away;
// a touch begun while it shows takes it away at once, shows the guide under the finger, and fires.
TEST_F(TutorialTest, TheFirstTouchTakesTheHintAwayAndFiresAsAimed) {
    const struct {
        const char* name;
        bool beganBeforeTheHint;
    } cases[] = {{"begun before the hint", true}, {"begun while it shows", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::getInstance()->reset();
        ASSERT_TRUE(start(1));
        ASSERT_TRUE(stepUntilReady());
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        const int moves = board->getMovesLeft();
        if (c.beganBeforeTheHint) {
            ASSERT_EQ(overlay(), nullptr);
            events->dispatchTouchBegan(0, engine::Vec2(500, 1400));
            ASSERT_TRUE(waitForOverlay()) << "the hint comes while the finger is down";
        } else {
            ASSERT_TRUE(waitForOverlay());
            events->dispatchTouchBegan(0, engine::Vec2(500, 1400));
            EXPECT_EQ(overlay(), nullptr) << "the touch takes it away";
        }
        events->dispatchTouchMoved(0, engine::Vec2(540, 1500));
        EXPECT_TRUE(board->getAimGuide()->isShown()) << "the guide shows as the finger aims";
        events->dispatchTouchEnded(0, engine::Vec2(540, 1500));
        EXPECT_EQ(overlay(), nullptr);
        EXPECT_TRUE(board->isShootingNow()) << "the touch fires";
        ASSERT_TRUE(stepUntilReady());
        EXPECT_EQ(board->getMovesLeft(), moves - 1);
        seconds(5.f);
        EXPECT_EQ(overlay(), nullptr) << "it does not come back";
    }
}

TEST_F(TutorialTest, TheMenuButtonRemovesItAndTogglesTheMenu) {
    ASSERT_TRUE(start(3));
    ASSERT_TRUE(waitForOverlay());
    press(rootChild("menu"));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_TRUE(hud->isMenuOpen());
    press(rootChild("menu"));  // the menu is the pause panel: closed again, the game goes on
    EXPECT_FALSE(hud->isMenuOpen());
    ASSERT_TRUE(stepUntilReady());
    tap(engine::Vec2(540, 1500));
    EXPECT_TRUE(board->isShootingNow()) << "with the overlay gone, a touch fires";
}

}  // namespace
