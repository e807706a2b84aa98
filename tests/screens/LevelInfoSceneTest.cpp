/*
 * Opens the level briefing over an empty scene and checks what it shows and where its buttons and
 * keys lead. showBriefing() leaves two scenes on the director's stack, and the tests read the
 * stack's size to tell a replaced scene (still 2) from a pushed one (3). Language, level progress
 * and store stock live in singletons, so tests set them up before the briefing is created. Tests
 * that loop over cases reset the director before showing the next briefing.
 */
#include "ScreensFixture.h"
#include "economy/StoreEngine.h"
#include "economy/StoreScene.h"
#include "engine/base/Log.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/platform/Application.h"
#include "engine/ui/Label.h"
#include "game/BubbleMain.h"
#include "levels/LevelInfoScene.h"
#include "levels/LevelScene.h"

namespace {

using engine::Widget;

class LevelInfoSceneTest : public ScreensFixture {
  protected:
    // The briefing over a title menu, as the map leaves it (the map replaced by the briefing).
    LevelInfoScene* showBriefing(int level) {
        // The empty scene is the first on the stack and the briefing the second; the stack sizes
        // expected below count on both.
        director()->runWithScene(engine::Scene::create());
        engine::Scene* scene = LevelInfoScene::createScene(level);
        EXPECT_NE(scene, nullptr);
        director()->pushScene(scene);
        // A pushed scene becomes the running one with the next frame, so the lookup has to come
        // after it.
        frames(1);
        return screen<LevelInfoScene>();
    }
    // A missing label gives a text of its own, so it can't pass for a label that is there but
    // empty.
    static std::string text(LevelInfoScene* briefing, const char* name) {
        auto* label = dynamic_cast<engine::Label*>(
            engine::SceneReader::findNodeByName(briefing->getRootNode(), name));
        return label ? label->getString() : "(no label)";
    }
};

TEST_F(LevelInfoSceneTest, ExplainsTheGameTypeAndShowsTheLevelFile) {
    struct Case {
        const char* what;
        const char* fixture;  // folder searched first, or null
        int level;
        const char* key;
        bool emptyDescription;
    };
    // Levels 1, 12 and 14 have files of the three game types. Level 61 has no file and level 7
    // here a broken one: both still get a briefing, with the timed explanation and an empty
    // description.
    const Case cases[] = {
        {"game type 1", nullptr, 1, "top_description", false},
        {"game type 2", nullptr, 12, "fruit_description", false},
        {"game type 3", nullptr, 14, "timed_description", false},
        {"no level file", nullptr, 61, "timed_description", true},
        {"a broken level file", "brokenlevel", 7, "timed_description", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->reset();
        // Nothing here takes the folder out of the search again. Its case is the last one, so the
        // others read the normal level files.
        if (c.fixture) useFixtureFolder(c.fixture);
        LevelInfoScene* briefing = showBriefing(c.level);
        ASSERT_NE(briefing, nullptr);
        EXPECT_EQ(text(briefing, "level1txt"), "Level " + std::to_string(c.level));
        EXPECT_EQ(text(briefing, "description"),
                  LanguageManager::getInstance()->getStringForKey(c.key));
        // Without this the comparison above would also pass with an empty text on both sides.
        EXPECT_FALSE(LanguageManager::getInstance()->getStringForKey(c.key).empty());
        EXPECT_EQ(text(briefing, "description_label"), briefing->getLevelData()->getDescription());
        EXPECT_EQ(briefing->getLevelData()->getDescription().empty(), c.emptyDescription);
    }
}

// The title in the device's language, and under each star the score its target asks for.
TEST_F(LevelInfoSceneTest, TheTitleIsInTheDevicesLanguageAndTheStarTargetsAreShown) {
    const struct {
        const char* language;
        const char* title;
    } cases[] = {{"en", "Level 3"}, {"ru", "Уровень 3"}};
    // The language code is shared by the whole process, so it is kept here and put back after the
    // loop.
    const std::string before = engine::Application::getCurrentLanguageCode();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        director()->reset();
        engine::Application::setCurrentLanguageCode(c.language);
        // The manager is dropped after the code is changed, so the next getInstance() builds one
        // for the new language. The same is done after the loop, or later tests would go on with
        // the Russian texts.
        LanguageManager::destroyInstance();
        LevelInfoScene* briefing = showBriefing(3);
        ASSERT_NE(briefing, nullptr);
        EXPECT_EQ(text(briefing, "level1txt"), c.title);
        const StarTargets& targets = briefing->getLevelData()->getStarTargets();
        EXPECT_FALSE(targets == StarTargets()) << "level 3 has its own targets";
        // The labels count from 1 and the scores from 0: target1 shows scores[0].
        for (int i = 0; i < StarTargets::kCount; ++i)
            EXPECT_EQ(text(briefing, ("target" + std::to_string(i + 1)).c_str()),
                      std::to_string(targets.scores[i]));
    }
    engine::Application::setCurrentLanguageCode(before);
    LanguageManager::destroyInstance();
}

TEST_F(LevelInfoSceneTest, MakesItsLevelThePresentOne) {
    // Starts from another level, so the 4 found below can have come only from opening the
    // briefing.
    LevelManager::getInstance()->setPresentLevelID(9);
    LevelInfoScene* briefing = showBriefing(4);
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(LevelManager::getInstance()->getPresentLevelID(), 4);
    ASSERT_NE(briefing->getLevelRecord(), nullptr);
    // Compares pointers: the briefing has to work on the manager's own record, as results written
    // to a copy would be lost to the map.
    EXPECT_EQ(briefing->getLevelRecord(), LevelManager::getInstance()->getLevel(4));
}

TEST_F(LevelInfoSceneTest, ShowsThePowerUpButtonsHidesTheLeaderboardAndAddsTheCook) {
    LevelInfoScene* briefing = showBriefing(1);
    ASSERT_NE(briefing, nullptr);
    // No power-up is owned here, so selecttext is hidden; the power-up test below gives two and
    // expects it visible.
    const struct {
        const char* name;
        bool shown;
    } nodes[] = {{"leaderboard_button", false},
                 {"multicoloredbtn", true},
                 {"explosionbtn", true},
                 {"storemulticoloredbubble", false},
                 {"storemulticoloredbubble_Copy", false},
                 {"selecttext", false}};
    for (const auto& n : nodes) {
        engine::Node* node = engine::SceneReader::findNodeByName(briefing->getRootNode(), n.name);
        ASSERT_NE(node, nullptr) << n.name;
        EXPECT_EQ(node->isVisible(), n.shown) << n.name;
    }
    engine::Node* panel =
        engine::SceneReader::findNodeByName(briefing->getRootNode(), "blue transparent bg");
    ASSERT_NE(panel, nullptr);
    // The cook is a direct child of the panel, not of the root, and so moves with it.
    auto* cook = dynamic_cast<engine::SkeletonAnimation*>(panel->getChildByName("tula"));
    ASSERT_NE(cook, nullptr);
    // Track 0 plays the animation once, at 0.4 of its normal speed. The two scales differ on
    // purpose of the check: the figure is stretched more in height than in width.
    EXPECT_EQ(cook->getCurrentAnimationName(0), "blink and smile");
    EXPECT_FALSE(cook->isLooping(0));
    EXPECT_FLOAT_EQ(cook->getTimeScale(), 0.4f);
    EXPECT_FLOAT_EQ(cook->getScaleX(), 1.2f);
    EXPECT_FLOAT_EQ(cook->getScaleY(), 1.8f);
    // tula_node is the scene file's marker for the cook's place, so moving the marker moves the
    // cook.
    EXPECT_EQ(cook->getPosition(), panel->getChildByName("tula_node")->getPosition());
}

TEST_F(LevelInfoSceneTest, BackKeyAndCloseReplaceItWithANewMap) {
    struct Case {
        const char* what;
        std::function<void(LevelInfoScene*)> leave;
    };
    const Case cases[] = {
        {"back", [](LevelInfoScene*) { key(engine::KeyCode::KEY_BACK); }},
        {"escape", [](LevelInfoScene*) { key(engine::KeyCode::KEY_ESCAPE); }},
        {"backspace", [](LevelInfoScene*) { key(engine::KeyCode::KEY_BACKSPACE); }},
        {"close button",
         [](LevelInfoScene* briefing) {
             tap(engine::SceneReader::findNodeByName(briefing->getRootNode(), "exitbtn"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->reset();
        // Sounds add up over the cases, so the list is emptied for the count of 1 below to hold in
        // each.
        engine::AudioEngine::getInstance()->clearPlayed();
        LevelInfoScene* briefing = showBriefing(1);
        ASSERT_NE(briefing, nullptr);
        seconds(1.0);  // the panel has come down
        c.leave(briefing);
        frames(1);
        EXPECT_NE(screen<LevelScene>(), nullptr);
        // Two scenes: the map has taken the briefing's place. A pushed map would make 3, and a
        // plain pop would leave 1.
        EXPECT_EQ(director()->getSceneStack().size(), 2u);
        EXPECT_EQ(played("sound/pop.aac"), 1);
    }
}

TEST_F(LevelInfoSceneTest, PlayFadesToTheGameOfTheSameLevelSettings) {
    LevelInfoScene* briefing = showBriefing(1);
    ASSERT_NE(briefing, nullptr);
    // Holds the settings past the briefing's end, so the pointer compared below still belongs to a
    // live object and not to a new one at the same address.
    engine::RefPtr<LevelData> settings(briefing->getLevelData());
    seconds(1.0);
    tap(engine::SceneReader::findNodeByName(briefing->getRootNode(), "playbtn"));
    frames(1);
    // While the fade runs, the transition itself is the running scene, so the board can't be
    // looked up yet.
    auto* fade = dynamic_cast<engine::TransitionFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), LevelInfoScene::kFadeSeconds);
    // This wait has to outlast kFadeSeconds; after it the board is the running scene.
    seconds(0.6);
    BubbleMain* board = screen<BubbleMain>();
    ASSERT_NE(board, nullptr);
    // The same object, not an equal one: the game plays with the settings the briefing loaded and
    // does not load them again.
    EXPECT_EQ(board->getLevelData(), settings.get());
    EXPECT_EQ(director()->getSceneStack().size(), 2u);
}

TEST_F(LevelInfoSceneTest, StoreButtonsPushTheStoreAndTheLeaderboardButtonShowsTheLevels) {
    LevelInfoScene* briefing = showBriefing(5);
    ASSERT_NE(briefing, nullptr);
    briefing->store(briefing, Widget::TouchEventType::ENDED);
    frames(1);
    EXPECT_NE(screen<StoreScene>(), nullptr);
    // Menu, briefing and store. The briefing stays on the stack below the store, so its pointer
    // can still be used in the next calls.
    EXPECT_EQ(director()->getSceneStack().size(), 3u);

    // The start of a touch must do nothing; the request goes out on ENDED.
    briefing->showLeaderboard(briefing, Widget::TouchEventType::BEGAN);
    EXPECT_TRUE(requests.empty());
    briefing->showLeaderboard(briefing, Widget::TouchEventType::ENDED);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].operation, "ShowLeaderboard");
    EXPECT_EQ(requests[0].id, LanguageManager::getInstance()->getLeaderboardString(5));
}

// A power-up button with none owned opens the store; with some it shows how many and takes that
// power-up into the coming game (one at a time; a second tap leaves it out again).
TEST_F(LevelInfoSceneTest, PowerUpButtonsTakeAnOwnedPowerUpIntoTheGameOrOpenTheStore) {
    // Two rainbows are given before the briefing opens, and no bombs, so one button has stock and
    // the other has none.
    ASSERT_TRUE(StoreEngine::getInstance()->giveItem("rainbow_bubble", 2));
    LevelInfoScene* briefing = showBriefing(2);
    ASSERT_NE(briefing, nullptr);
    seconds(1.0);
    engine::Node* rainbow =
        engine::SceneReader::findNodeByName(briefing->getRootNode(), "multicoloredbtn");
    engine::Node* bomb =
        engine::SceneReader::findNodeByName(briefing->getRootNode(), "explosionbtn");
    ASSERT_NE(rainbow, nullptr);
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(dynamic_cast<engine::Label*>(rainbow->getChildByName("amount"))->getString(), "2");
    EXPECT_TRUE(rainbow->getChildByName("amount")->isVisible());
    EXPECT_FALSE(bomb->getChildByName("amount")->isVisible()) << "none owned: no badge";
    EXPECT_TRUE(
        engine::SceneReader::findNodeByName(briefing->getRootNode(), "selecttext")->isVisible());
    // The taps run in order and build on each other: rainbow taken, left out, taken again. The
    // bomb has no stock, so it opens the store and leaves the rainbow chosen. It has to be last,
    // as the store then covers the buttons.
    const struct {
        engine::Node* button;
        PowerUp chosen;
        bool store;
    } taps[] = {{rainbow, PowerUp::Rainbow, false},
                {rainbow, PowerUp::None, false},
                {rainbow, PowerUp::Rainbow, false},
                {bomb, PowerUp::Rainbow, true}};
    for (const auto& t : taps) {
        tap(t.button);
        frames(1);
        EXPECT_EQ(briefing->getChosenPowerUp(), t.chosen);
        EXPECT_EQ(screen<StoreScene>() != nullptr, t.store);
    }
    director()->popScene();  // back from the store
    frames(1);
    EXPECT_EQ(briefing->getChosenPowerUp(), PowerUp::Rainbow);
    EXPECT_EQ(balance("rainbow_bubble"), 2) << "nothing taken before the game";
}

// Play with a power-up taken: the game starts with it armed, and it leaves the stock.
TEST_F(LevelInfoSceneTest, PlayWithAPowerUpTakenArmsItInTheGame) {
    ASSERT_TRUE(StoreEngine::getInstance()->giveItem("bomb_bubble", 1));
    // Read after the gift, so the check below asks for one fewer than there were and does not
    // depend on the starting stock.
    const int bombs = balance("bomb_bubble");
    LevelInfoScene* briefing = showBriefing(2);
    ASSERT_NE(briefing, nullptr);
    seconds(1.0);
    tap(engine::SceneReader::findNodeByName(briefing->getRootNode(), "explosionbtn"));
    ASSERT_EQ(briefing->getChosenPowerUp(), PowerUp::Bomb);
    tap(engine::SceneReader::findNodeByName(briefing->getRootNode(), "playbtn"));
    // Long enough for the fade to end and the board to be on screen.
    seconds(1.0);
    BubbleMain* board = screen<BubbleMain>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->getPowerShoot());
    EXPECT_EQ(balance("bomb_bubble"), bombs - 1);
    // Waits for the shooter to be loaded, at most 300 frames, so a board that does not get ready
    // fails the checks below instead of hanging the test.
    for (int i = 0; i < 300 && !board->isReadyToShoot(); ++i) frames(1);
    ASSERT_NE(board->getCurrentBubble(), nullptr);
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), Bubble::kBomb);
}

TEST_F(LevelInfoSceneTest, MissingSceneFileFailsTheBriefingWithTheLogLine) {
    useFixtureFolder("broken");
    // The capture has to exist before createScene() is called, or the line would be logged without
    // being caught.
    engine::LogCapture logs;
    EXPECT_EQ(LevelInfoScene::createScene(3), nullptr);
    EXPECT_TRUE(logs.contains("couldnt load csb"));
}

}  // namespace
