/*
 * Opens the level map over a menu scene and checks its pots, its scrolling, its top bar and the
 * ways out of it. Progress, scores and balances come from singletons, so each test prepares them
 * first and then calls showMap(), which creates the map from that state. A pot is a picture found
 * by name, while its touch area is a separate button found by tag, so a missing button is how a
 * locked pot shows. Tests that tap or measure positions first let the opening scroll run out.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ScreensFixture.h"
#include "WorldBox.h"
#include "economy/BuyCoins.h"
#include "economy/BuyLives.h"
#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"
#include "game/LevelData.h"
#include "levels/LevelInfoScene.h"
#include "levels/LevelScene.h"

namespace {

using engine::Widget;

class LevelSceneTest : public ScreensFixture {
  protected:
    // The map pushed over a title menu, as the menu's start button does it.
    LevelScene* showMap() {
        // A menu is added only when no scene is running. A test can so bring its own menu, or show
        // a second map over the one already there.
        if (!director()->getRunningScene()) director()->runWithScene(engine::Scene::create());
        engine::Scene* scene = LevelScene::createScene();
        EXPECT_NE(scene, nullptr);
        director()->pushScene(scene);
        frames(1);
        return screen<LevelScene>();
    }

    // Pictures are named "pot1", "pot2" and so on, inside the scroll view. Sixteen bytes hold
    // "pot" with the longest int and the closing zero.
    static engine::Sprite* pot(LevelScene* map, int level) {
        char name[16];
        snprintf(name, sizeof name, "pot%d", level);
        return dynamic_cast<engine::Sprite*>(map->getScrollView()->getChildByName(name));
    }
    // The button's tag is its level's number. Null means the pot has no touch area, as with locked
    // ones.
    static engine::Button* potButton(LevelScene* map, int level) {
        return dynamic_cast<engine::Button*>(map->getScrollView()->getChildByTag(level));
    }
    // Compares the displayed frame, since an empty and a full pot are told apart by their picture
    // alone.
    static bool showsFull(engine::Sprite* pot) {
        return pot->isFrameDisplayed(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(
            "levelselectpotfull.png"));
    }
    static const engine::Color3B kGrey;

    // Pots 1..full-1 full, pot `cooking` animated with the sparkle, the rest grey and untouchable.
    void expectMap(LevelScene* map, int cooking) {
        // With cooking = 7, pots 1 to 6 are full, 7 is animated and 8 onwards are grey. With
        // kLevelCount + 1 the loop finds no animated pot and expects each to be full, without
        // looking for the sparkle.
        for (int i = 1; i <= LevelData::kLevelCount; ++i) {
            SCOPED_TRACE("pot " + std::to_string(i));
            engine::Sprite* p = pot(map, i);
            ASSERT_NE(p, nullptr);
            if (i < cooking) {
                EXPECT_TRUE(showsFull(p));
                EXPECT_NE(potButton(map, i), nullptr);
                EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
            } else if (i == cooking) {
                EXPECT_FALSE(showsFull(p));
                // The one running action is the cooking animation; finished pots have none.
                EXPECT_EQ(p->getNumberOfRunningActions(), 1u);
                ASSERT_NE(potButton(map, i), nullptr);
                auto* sparkle = dynamic_cast<engine::ParticleSystem*>(
                    map->getScrollView()->getChildByName("level_open"));
                ASSERT_NE(sparkle, nullptr);
                EXPECT_TRUE(sparkle->isActive());
                EXPECT_EQ(sparkle->getPosition(), p->getPosition());
            } else {
                EXPECT_EQ(potButton(map, i), nullptr);
                EXPECT_EQ(p->getColor(), kGrey);
            }
            // The button lies exactly over its picture and is fully transparent, so it takes the
            // touch while the pot stays visible through it.
            if (i <= cooking) {
                engine::Button* b = potButton(map, i);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->getOpacity(), 0);
                EXPECT_EQ(b->getPosition(), p->getPosition());
            }
        }
    }
};

// The tint of a locked pot. A static member of class type gets its value here, outside the class.
const engine::Color3B LevelSceneTest::kGrey(128, 128, 128);

TEST_F(LevelSceneTest, FreshInstallationOpensOnlyTheFirstPot) {
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    expectMap(map, 1);
    EXPECT_EQ(LevelManager::getInstance()->getPresentLevelID(), 1);
    // With no scores the sum is 0, which is not more than the stored value, so nothing is
    // submitted.
    EXPECT_TRUE(requests.empty());
}

TEST_F(LevelSceneTest, SixLevelsCompletedOpenTheSeventh) {
    // Six results of 10 points each: opening the next level depends on finishing the one before,
    // not on a high score.
    completeLevels(6, 10);
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    expectMap(map, 7);
}

TEST_F(LevelSceneTest, EveryLevelCompletedLeavesEveryPotOpenAndFull) {
    completeLevels(60);
    LevelManager::getInstance()->setPresentLevelID(0);
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // One past the last pot, so no pot counts as the one being played.
    expectMap(map, LevelData::kLevelCount + 1);
}

// Each finished pot shows the stars of its best result, by the completion screen's rule; the
// best of several results counts, and open or grey pots show none.
// Each pot's stars follow its own level file's targets (first, second, third: 0, 1, 2 below).
TEST_F(LevelSceneTest, FinishedPotsShowTheStarsOfTheirBestResult) {
    // A score is given relative to a target: {1, -1} is one point below the second target and {1,
    // 0} exactly on it. This keeps the cases right when a level file's targets change.
    struct Result {
        int target;  // -1: an absolute score
        double offset;
    };
    struct Case {
        std::vector<Result> results;  // of one level, in the order played
        int stars;
    };
    // Finishing is worth one star even with a score of 0. A point below the second target is still
    // one star, and reaching it gives two. Of {2, 500} and then 200 points the first result
    // counts, so a worse later game takes no star away; {0, 0} and then {1, 10} rises from one
    // star to two.
    const Case cases[] = {{{{-1, 0}}, 1},         {{{1, -1}}, 1},   {{{1, 0}}, 2},
                          {{{2, -1}}, 2},         {{{2, 0}}, 3},    {{{2, 500}, {-1, 200}}, 3},
                          {{{0, 0}, {1, 10}}, 2}, {{{-1, 1e12}}, 3}};
    // Case 0 is played on level 1, case 1 on level 2 and so on, so the eight cases finish levels 1
    // to 8 in order. Level 9 is then the open pot and level 10 a grey one.
    const int levels = static_cast<int>(std::size(cases));
    for (int level = 1; level <= levels; ++level) {
        engine::RefPtr<LevelData> data = LevelData::create(level);
        const StarTargets& targets = data->getStarTargets();
        for (const Result& r : cases[level - 1].results) {
            progression::Level* record = LevelManager::getInstance()->getLevel(level);
            // A result is recorded in this order: start the level, set the running score, end it
            // as won. The map reads the best of the recorded ones.
            ASSERT_TRUE(record->start());
            const double base = r.target < 0 ? 0 : targets.scores[r.target];
            record->getSingleScore()->setTempScore(base + r.offset);
            ASSERT_TRUE(record->end(true));
        }
    }
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // Goes two pots beyond the finished ones, to look at the open pot and one grey pot as well.
    for (int level = 1; level <= levels + 2; ++level) {
        SCOPED_TRACE(level);
        engine::Node* row = pot(map, level)->getChildByName("stars");
        if (level > levels) {
            EXPECT_EQ(row, nullptr) << "an open or grey pot shows no stars";
            continue;
        }
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->getChildrenCount(), 3u);
        for (int s = 1; s <= 3; ++s) {
            auto* star =
                dynamic_cast<engine::Sprite*>(row->getChildByName("star" + std::to_string(s)));
            ASSERT_NE(star, nullptr);
            // Full and empty stars are two image files, so the texture's name tells them apart.
            const bool full = star->getTextureName().find("star_full") != std::string::npos;
            // Stars fill from the left: with two stars, star1 and star2 are full and star3 is not.
            EXPECT_EQ(full, s <= cases[level - 1].stars) << "star " << s;
        }
    }
}

TEST_F(LevelSceneTest, GreyPotsDoNotOpenTheBriefing) {
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    // The map scrolls to the present pot after it opens. The wait lets that end, as a pot still
    // moving would not be where the tap lands.
    seconds(1.2);
    // A grey pot has no button to pass to tap(), so the touch goes to the middle of its picture.
    tapAt(centreOf(pot(map, 2)));
    frames(1);
    EXPECT_EQ(screen<LevelScene>(), map);
    EXPECT_EQ(played("sound/pop.aac"), 0);
}

// A grey pot answers a tap: it shakes and says which level opens it, and no briefing comes.
TEST_F(LevelSceneTest, ATappedGreyPotShakesAndSaysWhichLevelOpensIt) {
    // Two levels done leave level 3 open. The note on pot 6 must name level 5, the one right
    // before it, and not the level now to be played.
    completeLevels(2);
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    seconds(1.2);
    tapAt(centreOf(pot(map, 6)));
    // Two frames in, the shake has turned the pot away from 0, which is its angle again once the
    // shake is over.
    frames(2);
    EXPECT_EQ(screen<LevelScene>(), map);
    EXPECT_NE(pot(map, 6)->getRotation(), 0.f) << "it shakes";
    auto* note = dynamic_cast<engine::Label*>(map->getScrollView()->getChildByName("locked_note"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), "Finish level 5 first");
    seconds(2.0);
    EXPECT_EQ(pot(map, 6)->getRotation(), 0.f);
    EXPECT_EQ(map->getScrollView()->getChildByName("locked_note"), nullptr) << "it goes again";
}

// Wherever the map was scrolled, the play button in its top bar brings back the level to play.
TEST_F(LevelSceneTest, TheCurrentButtonScrollsBackToTheLevelToPlay) {
    completeLevels(30);
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    seconds(1.5);
    engine::ScrollView* view = map->getScrollView();
    // Taken after the opening scroll has ended, so this is the position the button has to come
    // back to.
    const float atPresent = view->getScrolledPercentVertical();
    view->jumpToPercentVertical(100.f);  // down at level 1
    // Makes sure the jump really went away from the level to play. If both positions were nearly
    // the same, the last check would pass with a button that does nothing.
    ASSERT_GT(std::abs(view->getScrolledPercentVertical() - atPresent), 10.f);
    // The button belongs to the top bar and not to the scroll view, so it can be reached at any
    // scroll position.
    tap(map->getRootNode()->getChildByName("hud")->getChildByName("current_button"));
    seconds(1.5);
    EXPECT_NEAR(view->getScrolledPercentVertical(), atPresent, 0.5f);
}

TEST_F(LevelSceneTest, OpenPotOpensItsBriefing) {
    completeLevels(2);
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    seconds(1.2);
    // Level 2 is already finished, and level 3 is the one to play: finished pots open their
    // briefing too.
    tap(potButton(map, 2));
    frames(1);
    LevelInfoScene* briefing = screen<LevelInfoScene>();
    ASSERT_NE(briefing, nullptr);
    EXPECT_EQ(briefing->getLevel(), 2);
    EXPECT_EQ(played("sound/pop.aac"), 1);
    // Replaced, not pushed: the menu is still the one below.
    EXPECT_EQ(director()->getSceneStack().size(), 2u);
}

// Each map submits the sum of best scores when it is more than the stored one, and stores it.
TEST_F(LevelSceneTest, OverallLeaderboardOnlyWhenTheSumHasGrown) {
    struct Case {
        const char* what;
        int stored;
        int scoreEach;  // levels 1 to 5
        bool submits;
    };
    const Case cases[] = {{"a sum of 295 over 250", 250, 59, true},
                          {"the same sum", 295, 59, false},
                          {"a smaller sum", 400, 59, false},
                          {"no scores at all", 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one store of progress, so the scores of the case before would otherwise
        // go into this sum.
        forgetLevelProgress();
        completeLevels(5, c.scoreEach);
        StoreEngine::getInstance()->setCount("overall_score", c.stored);
        // Drops requests made while the levels were completed, so the list holds just what the map
        // sends.
        requests.clear();
        ASSERT_NE(showMap(), nullptr);
        // Five levels of 59 points make 295. That is more than 250 and is submitted; against a
        // stored 295 or 400 it is not, and the stored value stays.
        const int sum = 5 * c.scoreEach;
        if (c.submits) {
            ASSERT_EQ(requests.size(), 1u);
            EXPECT_EQ(requests[0].operation, "SubmitHighScoreWithLeaderboard");
            EXPECT_EQ(requests[0].value, static_cast<uint64_t>(sum));
            // Number 61 stands for the overall board here, while the briefing asks for a level's
            // board with the level's own number.
            EXPECT_EQ(requests[0].id, LanguageManager::getInstance()->getLeaderboardString(61));
            EXPECT_EQ(StoreEngine::getInstance()->getCount("overall_score"), sum);
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_EQ(StoreEngine::getInstance()->getCount("overall_score"), c.stored);
        }
        // Showing the map again submits nothing new.
        requests.clear();
        // Back to the menu, so the next map is a new one that compares the sums again. After a
        // submission the stored value equals the sum, and equal is not more.
        director()->popScene();
        frames(1);
        ASSERT_NE(showMap(), nullptr);
        EXPECT_TRUE(requests.empty());
    }
}

TEST_F(LevelSceneTest, BackKeyAndExitButtonPopToTheMenu) {
    struct Case {
        const char* what;
        std::function<void(LevelScene*)> leave;
    };
    const Case cases[] = {
        {"back", [](LevelScene*) { key(engine::KeyCode::KEY_BACK); }},
        {"escape", [](LevelScene*) { key(engine::KeyCode::KEY_ESCAPE); }},
        {"backspace", [](LevelScene*) { key(engine::KeyCode::KEY_BACKSPACE); }},
        {"exit button",
         [](LevelScene* map) { tap(map->getRootNode()->getChildByName("exitbutton")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        director()->reset();
        // The test brings its own menu, which showMap() then leaves in place, so the scene
        // returned to can be compared with it by pointer.
        engine::Scene* menu = engine::Scene::create();
        director()->runWithScene(menu);
        LevelScene* map = showMap();
        ASSERT_NE(map, nullptr);
        c.leave(map);
        frames(1);
        EXPECT_EQ(director()->getRunningScene(), menu);
        // One scene is left: the map was popped, not replaced by a new menu, which would leave
        // two.
        EXPECT_EQ(director()->getSceneStack().size(), 1u);
    }
    // Other keys leave the map where it is.
    LevelScene* map = showMap();
    // A key the map has no use for, to show that leaving is tied to the keys above.
    key(engine::KeyCode::KEY_SPACE);
    frames(1);
    EXPECT_EQ(screen<LevelScene>(), map);
}

TEST_F(LevelSceneTest, ShowsTheCoinsAndHidesTheLivesAndTheMoreButtons) {
    ASSERT_TRUE(StoreEngine::getInstance()->giveItem("coins", 1234));
    ASSERT_TRUE(StoreEngine::getInstance()->giveItem("gold", 7));
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    engine::Node* hud = map->getRootNode()->getChildByName("hud");
    ASSERT_NE(hud, nullptr);
    // Compared with the balance, not with 1234, as there may have been coins before the gift.
    EXPECT_EQ(dynamic_cast<engine::Label*>(hud->getChildByName("coin_label"))->getString(),
              std::to_string(balance("coins")));
    // The lives label shows the "gold" balance. It is filled in although the loop below finds it
    // hidden.
    EXPECT_EQ(dynamic_cast<engine::Label*>(hud->getChildByName("live_label"))->getString(), "7");
    for (const char* lives : {"live_box", "live_icon", "live_label"})
        EXPECT_FALSE(hud->getChildByName(lives)->isVisible()) << lives;
    EXPECT_TRUE(hud->getChildByName("coin_label")->isVisible());
    EXPECT_FALSE(hud->getChildByName("more_coin_button")->isVisible());
    EXPECT_FALSE(hud->getChildByName("more_live_button")->isVisible());
}

TEST_F(LevelSceneTest, MoreButtonsAddTheirPopUpsOverTheMap) {
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    auto* coins = dynamic_cast<Widget*>(
        map->getRootNode()->getChildByName("hud")->getChildByName("more_coin_button"));
    auto* lives = dynamic_cast<Widget*>(
        map->getRootNode()->getChildByName("hud")->getChildByName("more_live_button"));
    // The two buttons are hidden on the map, so their handlers are called directly. Touch phases
    // before ENDED must add nothing: the map still has its single child.
    map->moreCoinsCallback(coins, Widget::TouchEventType::BEGAN);
    map->moreLivesCallback(lives, Widget::TouchEventType::MOVED);
    EXPECT_EQ(map->getChildrenCount(), 1u);
    map->moreCoinsCallback(coins, Widget::TouchEventType::ENDED);
    map->moreLivesCallback(lives, Widget::TouchEventType::ENDED);
    int coinPopUps = 0, lifePopUps = 0;
    for (engine::Node* child : map->getChildren()) {
        if (dynamic_cast<BuyCoins*>(child)) ++coinPopUps;
        if (dynamic_cast<BuyLives*>(child)) ++lifePopUps;
        if (dynamic_cast<BuyCoins*>(child) || dynamic_cast<BuyLives*>(child)) {
            // Both pop-ups need this order to be drawn over the map and its top bar.
            EXPECT_EQ(child->getLocalZOrder(), LevelScene::kPopUpZ);
        }
    }
    EXPECT_EQ(coinPopUps, 1);
    EXPECT_EQ(lifePopUps, 1);
    EXPECT_EQ(played("sound/pop.aac"), 2);
}

// Wherever the present pot stands on the map, the scroll ends with it in sight.
TEST_F(LevelSceneTest, ScrollBringsThePresentPotIntoView) {
    // One pot low on the map and one high up. All levels before it are completed, which makes that
    // pot the present one.
    for (int present : {8, 55}) {
        SCOPED_TRACE("present level " + std::to_string(present));
        forgetLevelProgress();
        completeLevels(present - 1);
        LevelScene* map = showMap();
        ASSERT_NE(map, nullptr);
        seconds(1.2);
        EXPECT_FALSE(map->getScrollView()->isAutoScrolling());
        // The position in the scene and not in the scroll view's content, as the content is far
        // taller than the screen.
        engine::Vec2 onScreen = pot(map, present)->getScenePosition();
        EXPECT_GT(onScreen.y, 0.f);
        EXPECT_LT(onScreen.y, 1920.f);
    }
}

// The same for every pot of the map's scene file.
TEST_F(LevelSceneTest, EveryPotCanBeScrolledIntoView) {
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    engine::ScrollView* view = map->getScrollView();
    const float content = view->getInnerContainerSize().height;
    const float window = view->getContentSize().height;
    ASSERT_GT(content, 4 * window);  // a tall map
    for (int i = 1; i <= LevelData::kLevelCount; ++i) {
        // Uses the map's own formula with its real sizes but jumps there, so each pot can be tried
        // without changing the progress or waiting for a scroll.
        view->jumpToPercentVertical(
            LevelScene::percentForPot(pot(map, i)->getPositionY(), content, window));
        const float y = pot(map, i)->getScenePosition().y;
        EXPECT_GT(y, 0.f) << "pot " << i;
        EXPECT_LT(y, window) << "pot " << i;
    }
}

TEST_F(LevelSceneTest, PercentForPotPutsItAQuarterUpTheView) {
    struct Case {
        float y, expected;
    };
    // Content 10000 high in a 2000-high view: 8000 of scroll range.
    const Case cases[] = {{100, 100},     {1999, 100}, {2000, 100 * (8000 - 1500) / 8000.f},
                          {5000, 43.75f}, {8500, 0},   {9900, 0}};
    // 100 percent is the bottom of the map. For y = 5000 a quarter of the view is 500, so the view
    // starts at 4500, and (8000 - 4500) / 8000 gives 43.75. Pots lower than one view height, as at
    // 1999, keep the view at the bottom. At 8500 the start is 8000, the end of the range, and
    // higher pots stay at 0.
    for (const Case& c : cases)
        EXPECT_NEAR(LevelScene::percentForPot(c.y, 10000, 2000), c.expected, 1e-3) << c.y;
    // The content is shorter than the view, so the range would be negative; the answer is the
    // bottom position instead of a division by it.
    EXPECT_FLOAT_EQ(LevelScene::percentForPot(500, 1000, 2000), 100.f);  // nothing to scroll
}

TEST_F(LevelSceneTest, MissingSceneFileFailsTheMapWithTheLogLine) {
    // The folder is searched before the map is created, so createScene() meets the broken scene
    // file and returns null.
    useFixtureFolder("broken");
    engine::LogCapture logs;
    EXPECT_EQ(LevelScene::createScene(), nullptr);
    EXPECT_TRUE(logs.contains("couldnt load csb"));
}

// The map's top panels (balances, exit) stand above the scroll view, which shows the pots only
// inside itself: at no scroll position is a pot drawn under a panel.
TEST_F(LevelSceneTest, TopPanelsNeverCoverAPot) {
    LevelScene* map = showMap();
    ASSERT_NE(map, nullptr);
    seconds(1.5);
    engine::ScrollView* view = map->getScrollView();
    // The boxes below are cut to the view's edges. That is what a player sees only if the view
    // really clips its content.
    ASSERT_TRUE(view->isClippingEnabled());
    const engine::Rect shown = worldBox(view);
    std::vector<std::pair<std::string, engine::Rect>> panels;
    engine::Node* hud = map->getRootNode()->getChildByName("hud");
    ASSERT_NE(hud, nullptr);
    for (engine::Node* child : hud->getChildren())
        if (child->isVisible()) panels.emplace_back(child->getName(), worldBox(child));
    engine::Node* exit = map->getRootNode()->getChildByName("exitbutton");
    ASSERT_NE(exit, nullptr);
    // The exit button is a child of the root, not of the bar, and so is added by itself.
    panels.emplace_back("exitbutton", worldBox(exit));
    // With an empty list the loops below would compare nothing and the test would pass.
    ASSERT_GE(panels.size(), 3u);
    int seen = 0;
    // Steps of 2.5 percent give 41 positions from top to bottom. The step is exact as a float, so
    // 100 itself is reached.
    for (float percent = 0; percent <= 100; percent += 2.5f) {
        view->jumpToPercentVertical(percent);
        for (int i = 1; i <= LevelData::kLevelCount; ++i) {
            const engine::Rect whole = worldBox(pot(map, i));
            if (!overlap(whole, shown)) continue;  // clipped away
            ++seen;
            // What the clipping view lets show of the pot.
            const float left = std::max(whole.getMinX(), shown.getMinX());
            const float bottom = std::max(whole.getMinY(), shown.getMinY());
            const engine::Rect box(left, bottom, std::min(whole.getMaxX(), shown.getMaxX()) - left,
                                   std::min(whole.getMaxY(), shown.getMaxY()) - bottom);
            for (const auto& [name, panel] : panels)
                EXPECT_FALSE(overlap(box, panel))
                    << "pot " << i << " under " << name << " at " << percent << "%";
        }
    }
    // Guards the loop above: if nearly every pot were skipped as clipped, no overlap could be
    // found and the test would say nothing.
    EXPECT_GT(seen, LevelData::kLevelCount) << "every scroll position shows some pots";
}

}  // namespace
