// The tutorial overlay on the real levels 1 and 3: shown 1.5 s after the start with its frames,
// never on level 2, taken away by the first touch on the board (which fires nothing) or by the
// HUD's menu button (which also toggles the menu).
#include "HudFixture.h"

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

TEST_F(TutorialTest, TheFirstTouchOnTheBoardOnlyRemovesIt) {
    ASSERT_TRUE(start(1));
    ASSERT_TRUE(waitForOverlay());
    ASSERT_TRUE(stepUntilReady());
    const int moves = board->getMovesLeft();
    tap(engine::Vec2(540, 1500));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(board->isShootingNow());
    EXPECT_EQ(board->getMovesLeft(), moves);
    tap(engine::Vec2(540, 1500));
    EXPECT_TRUE(board->isShootingNow()) << "the next touch is a shot";
    seconds(5.f);
    EXPECT_EQ(overlay(), nullptr) << "it does not come back";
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
