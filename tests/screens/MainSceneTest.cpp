/*
 * Drives the main menu through the screens fixture and checks its panels, buttons, timers, back
 * key and stored state. Typically a test puts the menu on the director with showMenu, moves the
 * clock with frames or seconds, acts through tap, key or a direct callback, and then reads flags,
 * animation frames, stock, settings or recorded requests. The menu opens about one second after it
 * appears, so tests that tap the settings button wait first. The sound, back-key and data-folder
 * loops reset the director for a new menu in each case, while the loops over panel steps and links
 * stay in one menu.
 */
#include <algorithm>

#include "ScreensFixture.h"
#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Label.h"
#include "game/LevelData.h"
#include "levels/LevelScene.h"
#include "shell/Credits.h"

namespace {

using engine::Widget;

class MainSceneTest : public ScreensFixture {
  protected:
    // Hands a new menu scene to the director and returns the menu found on the running screen, or
    // null after recording a failure. Callers assert the result before they use it.
    MainScene* showMenu() {
        engine::Scene* scene = MainScene::createScene();
        // EXPECT with an explicit return, because the ASSERT macros return without a value and do
        // not compile in a function that returns a pointer.
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        director()->runWithScene(scene);
        return screen<MainScene>();
    }
    // Looks among the children of the menu node, not of the menu layer; the data notice, for one,
    // hangs on the layer and is looked up there.
    static engine::Node* button(MainScene* menu, const char* name) {
        return menu->getMenuNode()->getChildByName(name);
    }
};

TEST_F(MainSceneTest, FirstStartGiftComesOncePerInstallationEvenAcrossRestarts) {
    ASSERT_NE(showMenu(), nullptr);
    EXPECT_EQ(balance("rainbow_bubble"), 3);
    EXPECT_EQ(balance("bomb_bubble"), 3);
    EXPECT_TRUE(StoreEngine::getInstance()->getDecision("isNotFirstTime"));

    director()->reset();
    ASSERT_NE(showMenu(), nullptr);
    EXPECT_EQ(balance("rainbow_bubble"), 3);

    // A power-up used up, then the next run: the gift does not come back.
    ASSERT_TRUE(StoreEngine::getInstance()->takeItem("rainbow_bubble", 1));
    // One bubble is taken first so that a repeated gift would show: 3 - 1 leaves 2, and another
    // three would make 5.
    restart();
    ASSERT_NE(showMenu(), nullptr);
    EXPECT_EQ(balance("rainbow_bubble"), 2);
    EXPECT_EQ(balance("bomb_bubble"), 3);
}

TEST_F(MainSceneTest, IdlesThenOpensTheMenuByItselfAfterOneSecond) {
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    engine::ActionTimeline* animation = menu->getMenuAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_FALSE(menu->isSettingsOpen());
    EXPECT_TRUE(animation->isPlaying());
    EXPECT_TRUE(animation->isLooping());
    EXPECT_EQ(animation->getStartFrame(), MainScene::kIdleStart);
    EXPECT_EQ(animation->getEndFrame(), MainScene::kIdleEnd);

    // At sixty frames a second, 55 frames end just short of the one-second delay, and the 10 after
    // them bring the total to 65, just past it. The margins keep the checks clear of the exact
    // frame on which the timer fires.
    frames(55);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_LE(animation->getCurrentFrame(), MainScene::kIdleEnd);
    frames(10);
    EXPECT_TRUE(menu->isMenuOpen());
    EXPECT_FALSE(animation->isLooping());
    EXPECT_EQ(animation->getEndFrame(), MainScene::kMenuEnd);
    // Only about five frames of the opening have run here, so the animation has to stand between
    // the closed pose at 40 and the end at 130.
    EXPECT_GE(animation->getCurrentFrame(), MainScene::kMenuClosed);
    EXPECT_LT(animation->getCurrentFrame(), MainScene::kMenuEnd);

    seconds(1.6);  // 90 frames from 40 to 130
    EXPECT_EQ(animation->getCurrentFrame(), MainScene::kMenuEnd);
    EXPECT_FALSE(animation->isPlaying());
    // The positions show that the last pose reached the buttons, not merely that the frame counter
    // arrived.
    EXPECT_FLOAT_EQ(button(menu, "settingsbtn")->getPositionY(), 320.f);
    EXPECT_FLOAT_EQ(button(menu, "INFOBTN")->getPositionY(), 500.f);
}

// Taps on the panels' buttons, each followed by time for the animation to settle.
TEST_F(MainSceneTest, MenuAndSettingsFlagsFollowTheirButtons) {
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    // One second of idling plus 1.5 seconds of opening make 2.5, so three seconds leave half a
    // second to spare.
    seconds(3.0);  // opened by itself, settled on frame 130
    ASSERT_TRUE(menu->isMenuOpen());
    // One tap and the state expected once its animation has stopped. The rows run in order on the
    // same menu, so each starts from the state the row before it left, and moving or removing one
    // changes what the later rows mean.
    struct Step {
        const char* button;
        bool menuOpen;
        bool settingsOpen;
        int frame;  // where the animation stands afterwards
    };
    const Step steps[] = {
        {"settingsbtn", true, true, MainScene::kSettingsEnd},
        {"settingsbtn", true, false, MainScene::kSettingsClosed},
        {"settingsbtn", true, true, MainScene::kSettingsEnd},
        // Closing the menu also closes the settings panel and pauses on the closed pose.
        {"menubtn", false, false, MainScene::kMenuClosed},
        {"menubtn", true, false, MainScene::kMenuEnd},
        // The settings flag was cleared, so the next tap opens the settings panel.
        {"settingsbtn", true, true, MainScene::kSettingsEnd},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.button);
        tap(button(menu, step.button));
        seconds(1.6);
        EXPECT_EQ(menu->isMenuOpen(), step.menuOpen);
        EXPECT_EQ(menu->isSettingsOpen(), step.settingsOpen);
        EXPECT_EQ(menu->getMenuAnimation()->getCurrentFrame(), step.frame);
        EXPECT_FALSE(menu->getMenuAnimation()->isPlaying());
    }
}

TEST_F(MainSceneTest, SoundButtonsStoreTheSettingAndSetBothVolumes) {
    // storedOn is the setting before the menu is built; the other fields are what one tap must
    // leave behind. On turns to off with both volumes at 0, and off turns to on with 0.7 for
    // effects and 0.3 for music.
    struct Case {
        bool storedOn;
        bool storedAfter;
        float effects;
        float music;
        bool offButtonShown;
    };
    const Case cases[] = {{true, false, 0.f, 0.f, true}, {false, true, 0.7f, 0.3f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedOn ? "sound on" : "sound off");
        director()->reset();
        engine::AudioEngine::getInstance()->reset();
        // Stored before showMenu, because the off button's visibility is checked as soon as the
        // menu is up.
        engine::UserDefault::getInstance()->setBoolForKey("sound", c.storedOn);
        MainScene* menu = showMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(button(menu, "SOUNDOFFBTN")->isVisible(), !c.storedOn);
        seconds(3.0);
        tap(button(menu, "settingsbtn"));
        seconds(1.0);
        // The button on top at that place answers: "SOUNDOFFBTN" while shown, "SOUNDBTN" else.
        tap(button(menu, "SOUNDBTN"));
        // The default is the opposite of the expected value, so a setting that was never stored
        // fails too: the first case expects false, and a missing key would give true.
        EXPECT_EQ(engine::UserDefault::getInstance()->getBoolForKey("sound", !c.storedAfter),
                  c.storedAfter);
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), c.effects);
        EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), c.music);
        EXPECT_EQ(button(menu, "SOUNDOFFBTN")->isVisible(), c.offButtonShown);
        EXPECT_EQ(played("sound/pop.aac"), 0);
    }
}

TEST_F(MainSceneTest, SoundButtonsToggleBackAndForth) {
    engine::UserDefault::getInstance()->setBoolForKey("sound", true);
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    seconds(3.0);
    tap(button(menu, "settingsbtn"));
    seconds(1.0);
    tap(button(menu, "SOUNDBTN"));
    // Asserted, because the next tap aims at the off button and needs it to be showing.
    ASSERT_TRUE(button(menu, "SOUNDOFFBTN")->isVisible());
    tap(button(menu, "SOUNDOFFBTN"));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("sound", false));
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getEffectsVolume(), 0.7f);
    EXPECT_FLOAT_EQ(engine::AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.3f);
    EXPECT_FALSE(button(menu, "SOUNDOFFBTN")->isVisible());
}

// Two launches on one data folder: the second keeps the coins and the level won with its stars,
// the sound setting and the profile of the first, and gives no second gift.
TEST_F(MainSceneTest, TwoLaunchesKeepWhatTheFirstEarnedAndSet) {
    bridge::JavaBridge::getInstance()->setJavaSide(nullptr);           // answers with a user agent
    engine::UserDefault::getInstance()->setBoolForKey("sound", true);  // as start-up leaves it
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(balance("rainbow_bubble"), 3);
    seconds(3.0);
    tap(button(menu, "settingsbtn"));
    seconds(1.0);
    tap(button(menu, "SOUNDBTN"));
    const std::string agent = UserProfile::getInstance()->getUserAgent();
    ASSERT_FALSE(agent.empty());
    progression::Level* level = LevelManager::getInstance()->getLevel(1);
    ASSERT_TRUE(level->start());
    // Two stars by level 1's own targets.
    level->getSingleScore()->setTempScore(LevelData::create(1)->getStarTargets().scores[1]);
    // Index 1 is the second of the star targets, hence the two stars expected at the end. The
    // level and the 1000 coins go through one call, and both are read back after the restart.
    ASSERT_TRUE(StoreEngine::getInstance()->completeLevelGiving(level, {{"coins", 1000}}));

    restart();
    forgetOnlineServices();
    // The pointer is replaced by the second launch's menu, and the level is likewise fetched again
    // below instead of being read through the old pointer.
    menu = showMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(balance("rainbow_bubble"), 3) << "no second gift";
    EXPECT_EQ(balance("bomb_bubble"), 3);
    EXPECT_EQ(balance("coins"), 1000);
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("sound", true));
    EXPECT_TRUE(button(menu, "SOUNDOFFBTN")->isVisible());
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), agent);
    EXPECT_TRUE(LevelManager::getInstance()->getLevel(1)->isCompleted());
    EXPECT_EQ(LevelManager::getInstance()->getBestStars(1), 2);
}

TEST_F(MainSceneTest, BackKeyEndsTheApplication) {
    struct Case {
        engine::KeyCode key;
        bool ends;
    };
    const Case cases[] = {{engine::KeyCode::KEY_BACK, true},
                          {engine::KeyCode::KEY_ESCAPE, true},
                          {engine::KeyCode::KEY_BACKSPACE, true},
                          {engine::KeyCode::KEY_SPACE, false},
                          {engine::KeyCode::KEY_ENTER, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // Each key gets a reset director, since an application ended by one key would otherwise
        // still count as ended for the next: space and enter would be judged by what backspace
        // did.
        director()->reset();
        ASSERT_NE(showMenu(), nullptr);
        key(c.key);
        frames(1);
        EXPECT_EQ(director()->isEnded(), c.ends);
    }
}

TEST_F(MainSceneTest, BackKeyOverTheCreditsClosesThemOnly) {
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    // The open flag turns true after one second, so it is set by now, although the opening motion
    // needs about 2.5 seconds to finish.
    seconds(2.0);
    menu->infoCallback(menu, Widget::TouchEventType::ENDED);
    ASSERT_NE(find("main_bg"), nullptr);
    key(engine::KeyCode::KEY_BACK);
    frames(1);
    EXPECT_FALSE(director()->isEnded()) << "the back key closes the credits, not the game";
    EXPECT_EQ(find("main_bg"), nullptr);
    EXPECT_TRUE(menu->isMenuOpen()) << "the menu as it was";
    key(engine::KeyCode::KEY_BACK);
    frames(1);
    EXPECT_TRUE(director()->isEnded());
}

// A data folder the host could not write: a small notice at the foot of the menu, in the
// device's language; none when saving works.
TEST_F(MainSceneTest, AnUnwritableDataFolderShowsANotice) {
    struct Case {
        const char* folder;
        bool notice;
    };
    const Case cases[] = {{"", false}, {"/no/such/place", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setUnwritableDataFolder(c.folder);
        MainScene* menu = showMenu();
        // Cleared before the assertion, since a failing ASSERT leaves the test at once and would
        // keep the setting for the tests that follow.
        engine::FileUtils::getInstance()->setUnwritableDataFolder("");
        ASSERT_NE(menu, nullptr);
        auto* notice = dynamic_cast<engine::Label*>(menu->getChildByName("data_notice"));
        ASSERT_EQ(notice != nullptr, c.notice);
        if (!notice) continue;
        EXPECT_EQ(notice->getString(),
                  LanguageManager::getInstance()->getStringForKey("data_not_saved"));
        // Two empty strings would pass the comparison above, so the text must also not be empty.
        EXPECT_FALSE(notice->getString().empty());
        EXPECT_LT(notice->getPositionY(), 200.f);
    }
}

TEST_F(MainSceneTest, LinkButtonsAreHiddenAndTaggedAndTheStoreIsShown) {
    // Without the score server's boards the leaderboard button is hidden like the links.
    engine::Config::getInstance()->setOverride("serverLeaderboards", "off");
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char* name;
        int tag;
    };
    const Case hidden[] = {{"leaderboardbtn", MainScene::kLeaderboardTag},
                           {"facebookbtn", MainScene::kFacebookTag},
                           {"twitterbtn", MainScene::kTwitterTag},
                           {"more_games_button", MainScene::kMoreGamesTag}};
    // Hidden buttons must still exist and carry their tags: socialCallback serves all four, and
    // which one was pressed reaches it only through the button passed in.
    for (const Case& c : hidden) {
        ASSERT_NE(button(menu, c.name), nullptr) << c.name;
        EXPECT_FALSE(button(menu, c.name)->isVisible()) << c.name;
        EXPECT_EQ(button(menu, c.name)->getTag(), c.tag) << c.name;
    }
    for (const char* shown :
         {"startbtn", "settingsbtn", "storebtn", "SOUNDBTN", "INFOBTN", "menubtn"})
        EXPECT_TRUE(button(menu, shown)->isVisible()) << shown;
}

// The link buttons are hidden, so the test hands them to socialCallback itself instead of tapping
// on the screen.
TEST_F(MainSceneTest, LinkButtonsOpenTheirAddressesAndTheLeaderboardButtonSignsIn) {
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    auto* config = engine::Config::getInstance();
    struct Case {
        const char* name;
        std::string url;  // empty: no address opened
    };
    const Case cases[] = {{"facebookbtn", config->getString("facebookUrl")},
                          {"twitterbtn", config->getString("twitterUrl")},
                          {"more_games_button", config->getString("moreGamesUrl")},
                          {"leaderboardbtn", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::clearOpenedURLs();
        requests.clear();
        engine::AudioEngine::getInstance()->clearPlayed();
        menu->socialCallback(button(menu, c.name), Widget::TouchEventType::BEGAN);
        EXPECT_TRUE(engine::Application::openedURLs().empty());
        menu->socialCallback(button(menu, c.name), Widget::TouchEventType::ENDED);
        // The count covers both events, so a sound on BEGAN as well would make it 2.
        EXPECT_EQ(played("sound/pop.aac"), 1);
        if (!c.url.empty()) {
            EXPECT_EQ(engine::Application::openedURLs(), std::vector<std::string>{c.url});
            EXPECT_TRUE(requests.empty());
        } else {
            EXPECT_TRUE(engine::Application::openedURLs().empty());
            // The size is asserted before the entries are read by index. Their order counts too:
            // sign-in has to be requested before the leaderboard is shown.
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[0].operation, "BeginUserInitiatedSignIn");
            EXPECT_EQ(requests[1].operation, "ShowLeaderboard");
            EXPECT_EQ(requests[1].id, LanguageManager::getInstance()->getLeaderboardString(61));
        }
    }
}

TEST_F(MainSceneTest, StartsTheProfileClientTwoSecondsAfterComingOnScreen) {
    ASSERT_NE(showMenu(), nullptr);
    EXPECT_EQ(sentNames(), std::vector<std::string>{"fetchUserAgent"});
    // 110 frames are about 1.83 seconds, short of the two-second delay; 20 more make 130, about
    // 2.17 seconds.
    frames(110);
    EXPECT_FALSE(VorlixProfileManager::isVorlixInitialized());
    frames(20);
    EXPECT_TRUE(VorlixProfileManager::isVorlixInitialized());
}

TEST_F(MainSceneTest, StartButtonPushesTheLevelMapOverTheMenu) {
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    seconds(1.0);
    tap(button(menu, "startbtn"));
    frames(1);
    EXPECT_NE(screen<LevelScene>(), nullptr);
    // Two scenes on the stack mean that the map was pushed and the menu kept beneath it, so the
    // same menu pointer can be compared later.
    EXPECT_EQ(director()->getSceneStack().size(), 2u);
    EXPECT_EQ(played("sound/pop.aac"), 1);
    // The menu's timers wait while the map covers it; back on the menu, the client is started
    // once its delay has run.
    seconds(2.5);
    // One second before the tap and 2.5 after it would exceed the two-second delay if the menu's
    // timer ran on under the map.
    EXPECT_FALSE(VorlixProfileManager::isVorlixInitialized());
    // The names are kept in a local so that begin and end belong to the same vector. Counting this
    // one name before and after leaves other messages out of the comparison.
    auto userAgentRequests = [this] {
        auto names = sentNames();
        return std::count(names.begin(), names.end(), "fetchUserAgent");
    };
    const auto before = userAgentRequests();
    key(engine::KeyCode::KEY_BACK);
    frames(1);
    EXPECT_EQ(screen<MainScene>(), menu);
    // Back on screen, the menu asks the Java side for the user agent again.
    EXPECT_EQ(userAgentRequests(), before + 1);
    seconds(2.5);
    EXPECT_TRUE(VorlixProfileManager::isVorlixInitialized());
    EXPECT_FALSE(director()->isEnded());
}

TEST_F(MainSceneTest, CreditsLoopAndClosingLeavesTheMenuAsItWas) {
    MainScene* menu = showMenu();
    ASSERT_NE(menu, nullptr);
    seconds(3.0);
    tap(button(menu, "settingsbtn"));
    seconds(1.0);
    tap(button(menu, "INFOBTN"));
    Credits* credits = nullptr;
    for (engine::Node* child : menu->getChildren())
        if (auto* c = dynamic_cast<Credits*>(child)) credits = c;
    ASSERT_NE(credits, nullptr);
    EXPECT_EQ(credits->getLocalZOrder(), MainScene::kPopUpZ);
    EXPECT_EQ(played("sound/pop.aac"), 0);

    engine::ActionTimeline* loop = credits->getAnimation();
    ASSERT_NE(loop, nullptr);
    const int duration = loop->getDuration();
    // With 10 frames or fewer, a current frame below 10 would prove no restart.
    ASSERT_GT(duration, 10);
    // With a duration of 100, say, 95 frames end above 90, and ten more pass the end and land near
    // 5.
    frames(duration - 5);
    EXPECT_GT(loop->getCurrentFrame(), duration - 10);
    frames(10);
    EXPECT_LT(loop->getCurrentFrame(), 10);  // started again from 0
    EXPECT_TRUE(loop->isPlaying());

    // Closing takes the credits off their parent, which may drop the last other reference, so this
    // one keeps the object alive for the getParent check.
    engine::RefPtr<Credits> keep(credits);
    tap(engine::SceneReader::findNodeByPath(credits, "root/main_bg/close_button"));
    EXPECT_EQ(credits->getParent(), nullptr);
    EXPECT_TRUE(menu->isMenuOpen());
    EXPECT_TRUE(menu->isSettingsOpen());
    EXPECT_EQ(menu->getMenuAnimation()->getCurrentFrame(), MainScene::kSettingsEnd);
}

TEST_F(MainSceneTest, MissingSceneFileFailsTheMenuWithTheLogLine) {
    useFixtureFolder("broken");
    // Opened before the calls so that it can see the line they log. Both the layer and the scene
    // around it have to come back null.
    engine::LogCapture logs;
    EXPECT_EQ(MainScene::create(), nullptr);
    EXPECT_EQ(MainScene::createScene(), nullptr);
    EXPECT_TRUE(logs.contains("couldnt load csb"));
}

}  // namespace
