// The pause panel behind the HUD's menu button and the back key: while it is open the clock sends
// no "tick", the shot in flight and falling bodies stand still, touches reach neither the board nor
// the power-up buttons, and closing it goes on from where the game stopped. Its sound button is
// the title menu's setting; back to the map asks first, and yes ends the attempt.
#include <memory>

#include "HudFixture.h"
#include "common/ConfirmPopUp.h"
#include "engine/events/EventListener.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/storage/UserDefault.h"
#include "engine/ui/Button.h"
#include "levels/LevelScene.h"
#include "platform/levels/Level.h"

namespace {

// Counts the "tick" events sent while a test runs and gives it ways to reach the pause panel, its
// buttons and the leave question. The finders look the nodes up at each call, so after a press or
// a back key they show the HUD's state at that moment, and a null result means that the part is
// not there.
class PauseTest : public HudTest {
  protected:
    // The listener only adds to tickCount, which is not set back when a game starts. Tests
    // therefore compare it with a value they read earlier and not with a fixed number.
    void SetUp() override {
        HudTest::SetUp();
        ticks = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            "tick", [this](engine::EventCustom*) { ++tickCount; });
    }

    engine::Node* panel() const { return rootChild("menu_panel"); }
    // Gives null when there is no panel, so the lookup does not go through a null pointer.
    engine::Node* panelButton(const char* name) const {
        return panel() ? panel()->getChildByName(name) : nullptr;
    }
    // The cast of a missing child gives null too, so a null result stands for "nothing is being
    // asked" and the tests use it as that state.
    ConfirmPopUp* question() const {
        return dynamic_cast<ConfirmPopUp*>(hud->getChildByName("confirm"));
    }
    // The path is resolved from the pop-up's first child, not from the pop-up itself; name is the
    // last part of it, as in "dim/panel/yes_button". Without an open question the result is null.
    engine::Node* answer(const char* name) const {
        ConfirmPopUp* q = question();
        return q ? engine::SceneReader::findNodeByPath(q->getChildren().front(),
                                                       std::string("dim/panel/") + name)
                 : nullptr;
    }
    // Sends the press and the release, so that one call is one whole keystroke whichever of the
    // two the game acts on.
    void backKey() {
        auto* events = engine::Director::getInstance()->getEventDispatcher();
        events->dispatchKey(engine::KeyCode::KEY_BACK, true);
        events->dispatchKey(engine::KeyCode::KEY_BACK, false);
    }
    // A bubble falling from the scene point, as the board drops one.
    engine::RefPtr<Bubble> drop(const engine::Vec2& scenePoint) {
        // The counted reference keeps the bubble readable for the test even if the board lets go
        // of it.
        engine::RefPtr<Bubble> b = Bubble::createWithColor(1);
        board->getMainNode()->addChild(b.get(), 10);
        // The bubble gets its parent first, as a scene position is turned into a local one through
        // the parent, and its body last, so that it starts to fall from the given point.
        b->setScenePosition(scenePoint);
        b->addPhysics();
        return b;
    }
    bool onLevelMap() const {
        // The map is recognised by the type of the scene's first child; the test for empty
        // children comes first because front() on an empty list is undefined.
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<LevelScene*>(scene->getChildren().front());
    }

    engine::RefPtr<engine::EventListenerCustom> ticks;
    int tickCount = 0;
};

// Sets up three moving things, the clock, a shot in flight and a falling body, pauses them
// together and compares each with the value read just before the pause.
TEST_F(PauseTest, NothingMovesWhilePausedAndResumingGoesOnWhereItStopped) {
    ASSERT_TRUE(start(kTimedLostLevel));
    ASSERT_TRUE(stepUntilReady());
    // Just after a tick, so that the frames since it are known.
    const int before = tickCount;
    ASSERT_TRUE(stepUntil([&] { return tickCount > before; }, 90));
    frames(20);
    tap(engine::Vec2(540, 1500));
    ASSERT_TRUE(board->isShootingNow());
    engine::RefPtr<Bubble> falling = drop(engine::Vec2(300, 1200));
    frames(10);  // 30 frames after the tick

    // These four values are read before the menu button is pressed, as the checks below need the
    // state at the moment of the pause.
    const float shotY = board->getCurrentBubble()->getPositionY();
    const float fallY = falling->getScenePosition().y;
    const int ticksAtPause = tickCount;
    const int secondsLeft = board->getTimeLeft();
    press(rootChild("menu"));
    ASSERT_TRUE(hud->isMenuOpen());
    EXPECT_TRUE(board->isGamePaused());
    // Five seconds would bring several ticks and carry both bubbles far away, so equal values
    // afterwards cannot be a matter of too short a wait.
    seconds(5.f);
    EXPECT_EQ(tickCount, ticksAtPause) << "no tick while paused";
    EXPECT_EQ(board->getTimeLeft(), secondsLeft);
    EXPECT_FLOAT_EQ(board->getCurrentBubble()->getPositionY(), shotY);
    EXPECT_FLOAT_EQ(falling->getScenePosition().y, fallY);
    EXPECT_TRUE(board->isShootingNow());
    EXPECT_TRUE(panel()->isVisible());

    // The same button that opened the panel closes it.
    press(rootChild("menu"));
    EXPECT_FALSE(hud->isMenuOpen());
    EXPECT_FALSE(board->isGamePaused());
    frames(1);
    // One frame after closing, the shot is exactly one rise step higher: the five paused seconds
    // are not caught up in a jump.
    EXPECT_FLOAT_EQ(board->getCurrentBubble()->getPositionY(), shotY + BubbleMain::kRiseStep);
    EXPECT_LT(falling->getScenePosition().y, fallY);
    // 30 frames of the second were played before the pause: the rest come after it.
    frames(27);
    EXPECT_EQ(tickCount, ticksAtPause) << "the second goes on, it does not start again";
    // Taking a second as 60 frames: 30 before the pause and 1 + 27 after it make 58, still without
    // a tick; these 4 make 62, past the end of the second, so exactly one tick has come.
    frames(4);
    EXPECT_EQ(tickCount, ticksAtPause + 1);
}

// The power-ups are given before the level starts, so that the rainbow button has something to
// spend and an unchanged count of 2 means the press was kept from it.
TEST_F(PauseTest, TouchesOnTheOpenPanelReachNeitherTheBoardNorThePowerUps) {
    give("rainbow_bubble", 2);
    ASSERT_TRUE(start(kLostLevel));
    ASSERT_TRUE(stepUntilReady());
    const int moves = board->getMovesLeft();
    press(rootChild("menu"));
    // Gives the panel half a second to settle before the touches are tried.
    seconds(0.5f);
    tap(engine::Vec2(540, 1500));  // the board, above the panel
    tap(engine::Vec2(540, 300));   // the board, below the panel
    press(rootChild("rainbow_button"));
    // A touch that got through would show in one of these: a shot in the air, a move spent, a
    // power-up armed or one taken from the ledger.
    EXPECT_FALSE(board->isShootingNow());
    EXPECT_EQ(board->getMovesLeft(), moves);
    EXPECT_FALSE(board->getPowerShoot());
    EXPECT_EQ(ledger()->getItem("rainbow_bubble"), 2);

    press(panelButton("resume_button"));
    EXPECT_FALSE(hud->isMenuOpen());
    EXPECT_FALSE(board->isGamePaused());
    seconds(0.5f);
    // The same point as the first tap on the open panel. That it fires now shows that the panel
    // stopped the earlier tap, not the place touched.
    tap(engine::Vec2(540, 1500));
    EXPECT_TRUE(board->isShootingNow()) << "closed, a touch fires again";
}

// Walks one game through a chain of actions, each starting from the state the one before it left,
// so the order of the rows matters.
TEST_F(PauseTest, BackKeyInALevelOpensClosesAndAnswersTheQuestion) {
    ASSERT_TRUE(start(kWinLevel));
    ASSERT_TRUE(stepUntilReady());
    progression::Level* record = board->getLevelRecord();
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(record->isRunning());

    struct Step {
        const char* action;  // "back", or a button: of the panel, or of the question ("yes", "no")
        // The state expected after the action: whether the panel is open, and whether the question
        // stands over it.
        bool open, asked;
    };
    // Back opens the panel, closes it and opens it again. With the question up, back takes away
    // only the question and leaves the panel open, just as "no" does; the question is then asked
    // once more for "yes".
    const Step steps[] = {
        {"back", true, false},      {"back", false, false},     {"back", true, false},
        {"map_button", true, true}, {"back", true, false},      {"map_button", true, true},
        {"no", true, false},        {"map_button", true, true}, {"yes", false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.action);
        const std::string action = step.action;
        if (action == "back")
            backKey();
        else if (action == "yes" || action == "no")
            press(answer((action + "_button").c_str()));
        else
            press(panelButton(step.action));
        // Yes leaves the game for the map, so the HUD and the board are not looked at any more;
        // the checks after the loop use the level record instead.
        if (action == "yes") break;
        frames(30);
        EXPECT_EQ(hud->isMenuOpen(), step.open);
        EXPECT_EQ(board->isGamePaused(), step.open);
        EXPECT_EQ(question() != nullptr, step.asked);
        if (step.asked) {
            // Compared with the text stored under the key, so the check holds in whatever language
            // the test runs.
            EXPECT_EQ(question()->getQuestion(),
                      LanguageManager::getInstance()->getStringForKey("leave_level"));
        }
        EXPECT_TRUE(record->isRunning()) << "only yes ends the attempt";
    }
    EXPECT_FALSE(record->isRunning());
    // The attempt ended without a win, so leaving adds no completion to the record.
    EXPECT_EQ(record->getTimesCompleted(), 0);
    frames(2);
    EXPECT_TRUE(onLevelMap());
}

TEST_F(PauseTest, SoundButtonIsTheTitleMenusSetting) {
    auto* settings = engine::UserDefault::getInstance();
    // Sets a known start, as the button's first title and the direction of the first press depend
    // on the stored value.
    settings->setBoolForKey("sound", true);
    ASSERT_TRUE(start(kLostLevel));
    press(rootChild("menu"));
    seconds(0.5f);
    auto* sound = dynamic_cast<engine::Button*>(panelButton("sound_button"));
    ASSERT_NE(sound, nullptr);
    auto* language = LanguageManager::getInstance();
    EXPECT_EQ(sound->getTitleText(), language->getStringForKey("sound_on"));
    press(sound);
    // The default given here is the opposite of the expected value, so a key that was never
    // written fails the check; the same holds for the false default after the second press.
    EXPECT_FALSE(settings->getBoolForKey("sound", true));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.f);
    EXPECT_EQ(sound->getTitleText(), language->getStringForKey("sound_off"));
    press(sound);
    EXPECT_TRUE(settings->getBoolForKey("sound", false));
    // Switching the sound on again brings both volumes back to their own levels, 0.7 for effects
    // and 0.3 for music, not to one common value.
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.3f);
    EXPECT_EQ(sound->getTitleText(), language->getStringForKey("sound_on"));
}

TEST_F(PauseTest, TheClockBoxShowsOnlyOnTimedLevels) {
    const struct {
        int level;
        bool shown;
    } cases[] = {{kLostLevel, false}, {kTimeUpLevel, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        // Each case starts from a reset director, so no scene of the case before is left running.
        engine::Director::getInstance()->reset();
        ASSERT_TRUE(start(c.level));
        EXPECT_EQ(rootChild("duration_box")->isVisible(), c.shown);
        EXPECT_EQ(rootChild("duration_value")->isVisible(), c.shown);
    }
}

}  // namespace
