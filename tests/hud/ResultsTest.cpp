// The results screens: the completion screen's stars, coins, best score and submission; the
// level-60 congratulation; the offer of five more shots and when the board makes it; buying,
// a refused charge and declining; time up; the final defeat and the way back to the level map.
#include <algorithm>
#include <climits>
#include <cmath>

#include "HudFixture.h"
#include "WorldBox.h"
#include "common/LeaderboardPopUp.h"
#include "engine/platform/Application.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "levels/LevelInfoScene.h"
#include "levels/LevelScene.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"

namespace {

// Brings a game to its end in two ways: win() hands the HUD a finished win without playing it,
// while the tests of defeat play the shots out or let the time run down. The finders tell the
// screens apart by a node they contain, and give null while that screen is not up.
class ResultsTest : public HudTest {
  protected:
    // The level record of level 1 with a stored best (none when best < 0), then a running
    // attempt of total points, as the board leaves it when the board is cleared.
    progression::Level* levelOneWonWith(int total, double best) {
        progression::Level* record = LevelManager::getInstance()->getLevel(1);
        if (!record) return nullptr;
        // A stored best is made by a whole won attempt, since the record takes the score over at
        // its end. For total 800 and best 1200, the first attempt ends with 1200 and the second is
        // left running with 800.
        if (best >= 0) {
            record->start();
            record->getSingleScore()->setTempScore(best);
            record->end(true);
        }
        // This attempt is left open on purpose: commitWin is the step that comes next, and it gets
        // a record whose attempt is still running.
        record->start();
        record->getSingleScore()->setTempScore(total);
        return record;
    }
    // What the board does at a win: the commit of the win, then victory.
    void win(int total, double best = -1) {
        // The board's own score and the record's attempt both get the same total, so that the HUD
        // finds one figure wherever it reads it.
        board->score(BubbleMain::kPopScore, 0, total);
        progression::Level* record = levelOneWonWith(total, best);
        // The commit comes before the screen, because victory shows what the commit has already
        // stored and given: the best score and the coins.
        hud->commitWin(record, 1);
        hud->victory(record, 1);
    }
    engine::Node* completion() const { return screenWith("winbg"); }
    engine::Node* finalDefeat() const { return screenWith("retrybtn"); }
    // The time-up screen is a child named "defeat" as well, so the name alone is not enough; only
    // the offer has a "buybtn".
    engine::Node* offer() const {
        engine::Node* defeat = hud->getChildByName("defeat");
        return defeat && defeat->getChildByName("buybtn") ? defeat : nullptr;
    }
    // Looks at the running scene's first child, and answers false when there is no scene or it has
    // no children.
    bool onLevelMap() const {
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        return scene && !scene->getChildren().empty() &&
               dynamic_cast<LevelScene*>(scene->getChildren().front());
    }
};

TEST_F(ResultsTest, CompletionScreenStarsAndCoinsFollowTheTotal) {
    struct Case {
        int total;
        // The frame at which the star animation stops; the earlier it stops, the fewer stars have
        // been revealed.
        int endFrame;  // 0: the timeline's last frame
        int stars;
        int coins;
    };
    // The totals lie on both sides of the cut-offs: 1500 still gives one star and 1501 two, 2500
    // still two and 2501 three. Coins are half the total, rounded down: 301 gives 150, 2501 gives
    // 1250, and 1 gives none.
    const Case cases[] = {{1, 50, 1, 0},      {301, 50, 1, 150},   {1500, 50, 1, 750},
                          {1501, 70, 2, 750}, {2500, 70, 2, 1250}, {2501, 0, 3, 1250}};
    // Without the score server's boards the leaderboard button stays hidden.
    engine::Config::getInstance()->setOverride("serverLeaderboards", "off");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The scene, the recorded results and the sounds start afresh for each case, but the
        // ledger does not: the coins of earlier cases stay, which is why the checks add to
        // coinsBefore.
        engine::Director::getInstance()->reset();
        results = ResultsRecord();
        engine::AudioEngine::getInstance()->clearPlayed();
        const int coinsBefore = ledger()->getItem("coins");
        ASSERT_TRUE(start(kLostLevel));
        win(c.total);
        EXPECT_FALSE(hud->getRootNode()->isVisible());
        ASSERT_NE(hud->getChildByName("victory"), nullptr);
        EXPECT_EQ(soundsPlayed("sound/cheering.mp3"), 1);
        EXPECT_EQ(ledger()->getItem("coins"), coinsBefore + c.coins)
            << "the coins are committed with the win";
        // 3.9 s and then 0.2 s more put the two looks at 3.9 s and 4.1 s, one on each side of the
        // 4 s delay.
        seconds(3.9f);
        EXPECT_EQ(completion(), nullptr) << "the completion screen comes 4 s after the win";
        seconds(0.2f);
        EXPECT_EQ(hud->getChildByName("victory"), nullptr);
        engine::Node* screen = completion();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->getLocalZOrder(), GameHUD::kResultsZ);
        engine::ActionTimeline* timeline = screenTimeline(screen);
        ASSERT_NE(timeline, nullptr);
        // The timeline's length is read from the loaded screen, so the three-star case does not
        // depend on a fixed frame number.
        const int end = c.endFrame ? c.endFrame : timeline->getDuration();
        EXPECT_EQ(timeline->getStartFrame(), 0);
        EXPECT_EQ(timeline->getEndFrame(), end);
        EXPECT_EQ(results.stars, std::vector<int>{end});
        // Lets the animation run out first; while it plays, the scales of the stars are still
        // changing.
        seconds(3.f);
        EXPECT_FALSE(timeline->isPlaying());
        engine::Node* panel = screen->getChildByName("winbg");
        for (int star = 1; star <= 3; ++star) {
            const float scale = panel->getChildByName("star" + std::to_string(star))->getScale();
            // Checks both directions: a star that was earned must have grown past half size, and
            // one that was not must have stayed below it.
            EXPECT_EQ(scale > 0.5f, star <= c.stars) << "star " << star;
        }
        EXPECT_EQ(labelText(panel->getChildByName("score_value")), std::to_string(c.total));
        EXPECT_EQ(labelText(panel->getChildByName("score_value_Copy")), std::to_string(c.coins));
        EXPECT_EQ(ledger()->getItem("coins"), coinsBefore + c.coins);
        // A win that gives no coins records no entry at all, not an entry of 0.
        EXPECT_EQ(results.coins, c.coins ? std::vector<int>{c.coins} : std::vector<int>{});
        EXPECT_FALSE(screen->getChildByName("leaderboard_button")->isVisible());
    }
}

// With the score server's boards on, the completion screen's leaderboard button opens the level's
// board over the results, and the won level's best became "HScore".
TEST_F(ResultsTest, CompletionScreenOpensTheLevelsServerBoard) {
    // Set before the level starts and before the win, so that the completion screen is built with
    // the boards on.
    engine::Config::getInstance()->setOverride("serverLeaderboards", "on");
    ASSERT_TRUE(start(kLostLevel));
    win(1200);
    seconds(4.1f);
    engine::Node* screen = completion();
    ASSERT_NE(screen, nullptr);
    engine::Node* button = screen->getChildByName("leaderboard_button");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("HScore", 0),
              LevelManager::getInstance()->getAllScores());
    // Without this the check above would also pass with both sides at 0.
    EXPECT_GT(engine::UserDefault::getInstance()->getIntegerForKey("HScore", 0), 0);
    // Searches the HUD's children by type and gives null when none is a leaderboard, so it can be
    // asked before and after each touch.
    auto popUp = [this]() -> LeaderboardPopUp* {
        for (engine::Node* child : hud->getChildren())
            if (auto* found = dynamic_cast<LeaderboardPopUp*>(child)) return found;
        return nullptr;
    };
    // The start of a touch must not open the board; only its end does.
    hud->showLeaderboard(button, engine::Widget::TouchEventType::BEGAN);
    EXPECT_EQ(popUp(), nullptr);
    hud->showLeaderboard(button, engine::Widget::TouchEventType::ENDED);
    LeaderboardPopUp* board = popUp();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getLevel(), LevelManager::getInstance()->getPresentLevelID());
    // No client was started: the board says it is offline, and the results stay usable.
    EXPECT_TRUE(board->isOffline());
    // The results screen still has its parent, so the leaderboard was laid over it and did not
    // replace it.
    EXPECT_NE(screen->getParent(), nullptr);
}

// A level with its own targets (400, 900, 2000) reveals its stars by them, not by the old cut-offs.
TEST_F(ResultsTest, CompletionScreenStarsFollowTheLevelsOwnTargets) {
    // Here reaching a target is enough: 899 gives one star and 900 two, 1999 two and 2000 three.
    // The cut-offs of a level without targets have to be passed instead, as 1500 there still gives
    // one star.
    const struct {
        int total;
        int endFrame;  // 0: the timeline's last frame
    } cases[] = {{899, 50}, {900, 70}, {1999, 70}, {2000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total);
        engine::Director::getInstance()->reset();
        results = ResultsRecord();
        ASSERT_TRUE(start(kOwnStarsLevel));
        win(c.total);
        seconds(4.1f);
        engine::Node* screen = completion();
        ASSERT_NE(screen, nullptr);
        engine::ActionTimeline* timeline = screenTimeline(screen);
        ASSERT_NE(timeline, nullptr);
        EXPECT_EQ(timeline->getEndFrame(), c.endFrame ? c.endFrame : timeline->getDuration());
    }
}

// The completion screen shows the coins the win gave: on a level played without a running
// attempt (its gate closed) as on one that was started, and none when the balance cannot take
// them; a power-up armed and never shot comes back in every case.
TEST_F(ResultsTest, TheCompletionScreenShowsTheCoinsTheWinGave) {
    // The expected coins are written out for each case, because they depend on the balance as well
    // as on the total.
    struct Case {
        const char* what;
        int level;  // 1 is started, 5 is played with its gate closed
        int coinsBefore;
        int coinsGiven;
    };
    // Each case wins 1200 points, worth 600 coins. From INT_MAX - 600 they fit exactly and end at
    // INT_MAX; at INT_MAX there is no room, so none are given and the screen must show 0, not 600.
    const Case cases[] = {{"a started level", 1, 0, 600},
                          {"a level whose gate is closed", 5, 0, 600},
                          {"a balance the coins fill to the limit", 5, INT_MAX - 600, 600},
                          {"a balance at the limit", 1, INT_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance()->reset();
        results = ResultsRecord();
        // The ledger keeps its coins between cases, so it is emptied first; only then is the
        // balance exactly coinsBefore after the coins are given.
        const int have = ledger()->getItem("coins");
        if (have) {
            ASSERT_TRUE(ledger()->takeItem("coins", have));
        }
        give("coins", c.coinsBefore);
        // Read before the win, since each case hands one bubble back and the count goes on rising
        // from case to case.
        const int rainbows = ledger()->getItem("rainbow_bubble");
        ASSERT_TRUE(start(kLostLevel));
        board->score(BubbleMain::kPopScore, 0, 1200);
        progression::Level* record = LevelManager::getInstance()->getLevel(c.level);
        ASSERT_NE(record, nullptr);
        // Confirms what the case is about: start() succeeds for level 1 and refuses for level 5,
        // so there the commit works on a record without a running attempt.
        EXPECT_EQ(record->start(), c.level == 1);
        // The list names the power-ups that were armed but not shot; the commit puts each of them
        // back in the ledger.
        hud->commitWin(record, c.level, {PowerUp::Rainbow});
        hud->victory(record, c.level);
        // Checked before the completion screen appears: the balance changes with the commit, and
        // the screen only reports it.
        EXPECT_EQ(ledger()->getItem("coins"), c.coinsBefore + c.coinsGiven);
        EXPECT_EQ(ledger()->getItem("rainbow_bubble"), rainbows + 1);
        seconds(4.1f);
        // Asks for the screen first, so that a missing one ends in the assertion below and not in
        // a null access.
        engine::Node* panel = completion() ? completion()->getChildByName("winbg") : nullptr;
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(labelText(panel->getChildByName("score_value_Copy")),
                  std::to_string(c.coinsGiven));
        EXPECT_EQ(results.coins,
                  c.coinsGiven ? std::vector<int>{c.coinsGiven} : std::vector<int>{});
    }
}

// One win and what the completion screen and the score service should make of it.
struct BestCase {
    int total;
    double previousBest;  // -1: none stored
    int bestShown;
    bool submitted;
};

// Derives from ResultsTest, so that win() and the screen finders serve each of the value sets.
class BestScoreTest : public ResultsTest, public testing::WithParamInterface<BestCase> {};

// With 800 points after a best of 1200, the screen shows 1200 and nothing is sent. With a best of
// 800 the tie is sent, as the total only has to reach the best, not beat it.
TEST_P(BestScoreTest, BestScoreShownAndSubmittedWhenTheTotalReachesIt) {
    const BestCase& c = GetParam();
    const std::string leaderboard = LanguageManager::getInstance()->getLeaderboardString(1);
    // An empty name would make the comparisons of the submitted leaderboard say nothing.
    ASSERT_FALSE(leaderboard.empty());
    ASSERT_TRUE(start(kLostLevel));
    win(c.total, c.previousBest);
    seconds(4.1f);
    engine::Node* panel = completion() ? completion()->getChildByName("winbg") : nullptr;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(labelText(panel->getChildByName("highscore_value")), std::to_string(c.bestShown));
    // Counts the requests by name, so a case that should not submit fails even if the request was
    // sent with other values.
    EXPECT_EQ(requestsNamed("SubmitHighScoreWithLeaderboard"), c.submitted ? 1 : 0);
    if (c.submitted) {
        EXPECT_EQ(results.submits,
                  (std::vector<std::pair<std::string, int>>{{leaderboard, c.total}}));
        // The submission is checked at both ends: what the HUD reported and what the request
        // carried.
        EXPECT_EQ(requests.back().id, leaderboard);
        EXPECT_EQ(requests.back().value, static_cast<uint64_t>(c.total));
    }
}

// The board stores this game's total before the HUD reads the best: a first win shows the total,
// a tie submits, a lower total shows the old best and submits nothing.
INSTANTIATE_TEST_SUITE_P(Totals, BestScoreTest,
                         testing::Values(BestCase{800, -1, 800, true},
                                         BestCase{800, 1200, 1200, false},
                                         BestCase{800, 800, 800, true},
                                         BestCase{900, 800, 900, true}));

// Calls victory directly for level 60, with no commit before it, and with a score of 4000 that
// would be worth 2000 coins on the usual path. The balance of 100 must stay as it is.
TEST_F(ResultsTest, LevelSixtyShowsOnlyTheCongratulation) {
    give("coins", 100);
    ASSERT_TRUE(start(kLostLevel));
    board->score(BubbleMain::kPopScore, 0, 4000);
    hud->victory(LevelManager::getInstance()->getLevel(60), 60);
    engine::Node* screen = hud->getChildByName("victory");
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->getChildByName("cancel_button"), nullptr);
    EXPECT_NE(screen->getChildByName("tula"), nullptr);
    engine::ActionTimeline* timeline = screenTimeline(screen);
    ASSERT_NE(timeline, nullptr);
    EXPECT_TRUE(timeline->isLooping());
    // The loop starts at frame 25 while the timeline stands at frame 0, so the frames before 25
    // lie outside the part that repeats.
    EXPECT_EQ(timeline->getStartFrame(), 25);
    EXPECT_EQ(timeline->getEndFrame(), timeline->getDuration());
    EXPECT_FLOAT_EQ(timeline->getTimeSpeed(), 0.5f);
    EXPECT_EQ(timeline->getCurrentFrame(), 0);

    // Ten seconds are well past the 4 s after which another level's completion screen would have
    // come, so the congratulation is shown to stay until it is closed.
    seconds(10.f);
    EXPECT_EQ(hud->getChildByName("victory"), screen);
    EXPECT_EQ(completion(), nullptr);
    EXPECT_EQ(ledger()->getItem("coins"), 100);
    EXPECT_TRUE(results.coins.empty());
    EXPECT_EQ(requestsNamed("SubmitHighScoreWithLeaderboard"), 0);

    press(screen->getChildByName("cancel_button"));
    frames(1);
    EXPECT_TRUE(onLevelMap());
}

// What the board decides when the shots run out, and what the HUD then shows.
TEST_F(ResultsTest, TheContinueIsOfferedOnlyWithTheCoinsOnTheFirstAttemptOfAnUntimedLevel) {
    struct Case {
        const char* what;
        int level;
        int coins;
        bool offered;
        int failSounds;
    };
    // Each refused case differs from the first in one thing only: one coin fewer than the price of
    // 5000, or a timed level with enough coins. The fail sound is expected with the offer and not
    // when the first attempt goes straight to the final defeat.
    const Case cases[] = {{"5000 coins, untimed", kLostLevel, 5000, true, 1},
                          {"4999 coins", kLostLevel, 4999, false, 0},
                          {"timed level", kTimedLostLevel, 5000, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Director::getInstance()->reset();
        // Sounds are counted from here, so the offer's sound in the first case does not show up in
        // the next two.
        engine::AudioEngine::getInstance()->clearPlayed();
        // Brings the balance to exactly the case's coins, as one coin decides between 5000 and
        // 4999.
        const int have = ledger()->getItem("coins");
        if (have) {
            ASSERT_TRUE(ledger()->takeItem("coins", have));
        }
        give("coins", c.coins);
        ASSERT_TRUE(start(c.level));
        playOutShots();
        ASSERT_TRUE(board->isGameEnded());
        EXPECT_FALSE(hud->getRootNode()->isVisible());
        EXPECT_EQ(offer() != nullptr, c.offered);
        EXPECT_EQ(finalDefeat() != nullptr, !c.offered);
        EXPECT_EQ(soundsPlayed("sound/fail.mp3"), c.failSounds);
        // Making the offer charges nothing; the coins go only when the player buys.
        EXPECT_EQ(ledger()->getItem("coins"), c.coins);
    }
}

TEST_F(ResultsTest, BuyingGivesFiveShotsOnceAndTheSecondEndIsTheFinalDefeat) {
    // Enough for two purchases at 5000 each, so that the missing second offer cannot be put down
    // to a lack of coins.
    give("coins", 12000);
    ASSERT_TRUE(start(kLostLevel));
    playOutShots();
    ASSERT_NE(offer(), nullptr);
    engine::Node* panel = offer()->getChildByName("storebluetransparentbg");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->getChildByName("tula"), nullptr) << "the cook stands on the offer's panel";
    EXPECT_FLOAT_EQ(panel->getChildByName("tula")->getScale(), 0.75f);

    press(offer()->getChildByName("buybtn"));
    EXPECT_EQ(ledger()->getItem("coins"), 7000);
    // The charge is reported once, as a negative amount: 12000 - 5000 leaves 7000.
    EXPECT_EQ(results.coins, std::vector<int>{-5000});
    EXPECT_EQ(hud->getChildByName("defeat"), nullptr);
    EXPECT_TRUE(hud->getRootNode()->isVisible());
    // Buying goes on with the same board: it counts a second attempt, gets five shots and is no
    // longer ended, and the HUD's root is visible again.
    EXPECT_EQ(board->getAttempt(), 2);
    EXPECT_EQ(board->getMovesLeft(), 5);
    EXPECT_FALSE(board->isGameEnded());

    // Drops the sound of the first end, so that the count below belongs to the second end alone.
    engine::AudioEngine::getInstance()->clearPlayed();
    playOutShots();
    ASSERT_TRUE(board->isGameEnded());
    EXPECT_EQ(offer(), nullptr) << "7000 coins, but the continue was bought already";
    EXPECT_NE(finalDefeat(), nullptr);
    EXPECT_EQ(soundsPlayed("sound/fail.mp3"), 1);
    EXPECT_FALSE(engine::AudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(ledger()->getItem("coins"), 7000);
}

// The offer is made with exactly 5000 coins, and the balance changes before the answer, so the
// charge has to be decided again at the press and not by the earlier check.
TEST_F(ResultsTest, ARefusedChargeClosesTheOfferToTheFinalDefeat) {
    give("coins", 5000);
    ASSERT_TRUE(start(kLostLevel));
    playOutShots();
    ASSERT_NE(offer(), nullptr);
    // The coins went elsewhere while the offer was up.
    ASSERT_TRUE(ledger()->takeItem("coins", 1));
    press(offer()->getChildByName("buybtn"));
    // The charge is all or nothing: 4999 is short by one coin, so none are taken, no change is
    // reported and the board gets neither shots nor a new attempt.
    EXPECT_EQ(ledger()->getItem("coins"), 4999);
    EXPECT_TRUE(results.coins.empty());
    EXPECT_EQ(board->getAttempt(), 1);
    EXPECT_EQ(board->getMovesLeft(), 0);
    EXPECT_TRUE(board->isGameEnded());
    EXPECT_EQ(hud->getChildByName("defeat"), nullptr);
    EXPECT_NE(finalDefeat(), nullptr);
    // The game's own controls stay hidden, since the final defeat takes the offer's place without
    // a return to play.
    EXPECT_FALSE(hud->getRootNode()->isVisible());
}

// Follows the other answer to the offer: the offer is removed, the final defeat takes over, and
// its home button leaves the game.
TEST_F(ResultsTest, DecliningShowsTheFinalDefeatAndKeepsTheCoins) {
    give("coins", 5000);
    ASSERT_TRUE(start(kLostLevel));
    playOutShots();
    ASSERT_NE(offer(), nullptr);
    press(offer()->getChildByName("nobtn"));
    EXPECT_EQ(hud->getChildByName("defeat"), nullptr);
    engine::Node* defeat = finalDefeat();
    ASSERT_NE(defeat, nullptr);
    EXPECT_NE(defeat->getChildByName("tula"), nullptr);
    EXPECT_FALSE(defeat->getChildByName("leaderboard_button")->isVisible());
    // The final defeat that follows an offer adds no second fail sound.
    EXPECT_EQ(soundsPlayed("sound/fail.mp3"), 1) << "only the offer's";
    EXPECT_EQ(ledger()->getItem("coins"), 5000);

    press(defeat->getChildByName("map_button"));
    frames(1);
    EXPECT_TRUE(onLevelMap()) << "the home button leads to the map";
}

// The final defeat says why the game was lost, in the device's language.
TEST_F(ResultsTest, TheFinalDefeatSaysWhy) {
    const struct {
        int level;
        const char* language;
        const char* title;
    } cases[] = {{kLostLevel, "en", "Out of shots!"},
                 {kTimeUpLevel, "en", "Time's up!"},
                 {kLostLevel, "ru", "Выстрелы кончились!"},
                 {kTimeUpLevel, "ru", "Время вышло!"}};
    // The language is set for the whole process, so the old code is kept and put back after the
    // last case.
    const std::string before = engine::Application::getCurrentLanguageCode();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.title);
        engine::Director::getInstance()->reset();
        engine::Application::setCurrentLanguageCode(c.language);
        // The manager is a single shared instance that may already hold the texts of the earlier
        // language; with it destroyed, the next use builds a new one for the code just set. This
        // has to come before the level starts and its screens take their texts.
        LanguageManager::destroyInstance();
        ASSERT_TRUE(start(c.level));
        if (c.level == kLostLevel) playOutShots();  // the timed level runs out of time
        // Serves both ways of losing: with the shots played out the screen may be there already,
        // while the timed level has to run down and show its time-up screen first.
        ASSERT_TRUE(stepUntil([this] { return finalDefeat() != nullptr; }));
        auto* title = dynamic_cast<engine::Label*>(
            finalDefeat()->getChildByName("panel")->getChildByName("title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), c.title);
    }
    engine::Application::setCurrentLanguageCode(before);
    // Destroyed once more, so that later tests do not get the texts of the last case.
    LanguageManager::destroyInstance();
}

// Retry starts a new game of the same level: a new scene with a new board on the same settings,
// with all its shots and no score, and a new attempt of the level's record.
TEST_F(ResultsTest, RetryStartsANewGameOfTheSameLevel) {
    ASSERT_TRUE(start(kLostLevel));
    playOutShots();
    ASSERT_NE(finalDefeat(), nullptr);
    LevelData* level = board->getLevelData();
    // Keeps the old board alive after its scene is gone. Otherwise the new board could be given
    // the same address, and the comparison of the two pointers would mean nothing.
    engine::RefPtr<BubbleMain> old(board);
    press(finalDefeat()->getChildByName("retrybtn"));
    seconds(1.f);  // the fade
    // The new board is asked of GameScene, because the earlier pointer still stands for the game
    // that was lost.
    BubbleMain* again = GameScene::runningBoard();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, old.get());
    // The same settings object, not one with equal values, so the shots compared next come from
    // the level that was just played.
    EXPECT_EQ(again->getLevelData(), level);
    EXPECT_EQ(again->getMovesLeft(), level->getMoves());
    EXPECT_EQ(again->getCore().score(), 0);
    EXPECT_FALSE(again->isGameEnded());
    ASSERT_NE(GameScene::runningHud(), nullptr);
    // A HUD that has recorded no ending, so the defeat of the first game has not been carried
    // over.
    EXPECT_TRUE(GameScene::runningHud()->getEndings().empty());
}

// After a win the next arrow opens the next level's briefing, and the home button the map.
TEST_F(ResultsTest, NextOpensTheNextLevelsBriefingAndHomeTheMap) {
    for (const char* button : {"next_button", "Button_1"}) {
        SCOPED_TRACE(button);
        // Both buttons leave the game, so each of them needs a game and a win of its own.
        engine::Director::getInstance()->reset();
        ASSERT_TRUE(start(kLostLevel));
        win(900);  // level number 1
        seconds(4.1f);
        ASSERT_NE(completion(), nullptr);
        press(completion()->getChildByName("winbg")->getChildByName(button));
        frames(1);
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        ASSERT_NE(scene, nullptr);
        // The cast gives null when the first child is something other than a briefing, which is
        // what the home button's turn expects.
        auto* briefing = dynamic_cast<LevelInfoScene*>(scene->getChildren().front());
        if (std::string(button) == "next_button") {
            ASSERT_NE(briefing, nullptr);
            // The win was committed as level 1, so the next level is 2, whatever level the board
            // was playing.
            EXPECT_EQ(briefing->getLevel(), 2);
        } else {
            EXPECT_TRUE(onLevelMap());
        }
    }
}

// The two looks fall 1.9 s and 2.1 s after the ending, on either side of the 2 s for which the
// time-up screen stays.
TEST_F(ResultsTest, TimeUpShowsItsScreenForTwoSecondsThenTheFinalDefeat) {
    ASSERT_TRUE(start(kTimeUpLevel));
    ASSERT_TRUE(stepUntil([this] { return !hud->getEndings().empty(); }));
    EXPECT_EQ(hud->getEndings(), std::vector<std::string>{"timeUp"});
    engine::Node* timeUp = hud->getChildByName("defeat");
    ASSERT_NE(timeUp, nullptr);
    EXPECT_NE(timeUp->getChildByName("clock"), nullptr);
    EXPECT_FALSE(hud->getRootNode()->isVisible());
    EXPECT_EQ(soundsPlayed("sound/fail.mp3"), 1);
    seconds(1.9f);
    // Compares the node itself, so a screen that was removed and built again would not pass.
    EXPECT_EQ(hud->getChildByName("defeat"), timeUp);
    EXPECT_EQ(finalDefeat(), nullptr);
    seconds(0.2f);
    EXPECT_EQ(hud->getChildByName("defeat"), nullptr);
    EXPECT_NE(finalDefeat(), nullptr);
    // Still one sound: the change from time-up to the final defeat plays none of its own.
    EXPECT_EQ(soundsPlayed("sound/fail.mp3"), 1);
}

// A flying shot keeps the board busy, and a busy board refuses touches anyway. The test therefore
// waits until the shot has come to rest before it tries to fire again.
TEST_F(ResultsTest, AShotStillFlyingWhenTimeRunsOutCannotBeFollowedByAnother) {
    ASSERT_TRUE(start(kTimeUpLevel));
    ASSERT_TRUE(stepUntilReady());
    // After the tick showing 0, fire so that the shot is in the air at the next whole second.
    ASSERT_TRUE(stepUntil([this] { return board->getTimeLeft() < 0; }));
    auto* director = engine::Director::getInstance();
    ASSERT_TRUE(stepUntil([&] {
        const double t = director->getGameTime();
        // The part of the game time after the decimal point: 12.65 gives 0.65. From 0.6 on, at
        // most 0.4 s are left to the next whole second, short enough for the shot to be still in
        // the air.
        return t - static_cast<int>(t) >= 0.6;
    }));
    tap(engine::Vec2(540, 1500));
    ASSERT_TRUE(board->isShootingNow());
    ASSERT_TRUE(stepUntil([this] { return !hud->getEndings().empty(); }));
    // Makes sure that the case really arose; had the shot landed before the ending, the rest would
    // test nothing.
    ASSERT_TRUE(board->isShootingNow()) << "time ran out while the shot flew";
    ASSERT_TRUE(stepUntil([this] {
        // Waits for the actions on the board's main node as well, so that no animation after the
        // landing can be the reason for a refused touch.
        return !board->isShootingNow() && board->getMainNode()->getNumberOfRunningActions() == 0;
    }));
    tap(engine::Vec2(540, 1500));
    EXPECT_FALSE(board->isShootingNow()) << "the time-up screen keeps touches from the board";
    // 2.5 s are longer than the time-up screen's 2 s, so the last tap meets the final defeat.
    seconds(2.5f);
    tap(engine::Vec2(540, 1500));
    EXPECT_FALSE(board->isShootingNow()) << "and so does the final defeat";
}

// fixtures/hud/broken holds cut-short "gameover.csb", "gameover2.csb" and "Layer.csb".
TEST_F(ResultsTest, BrokenResultsFilesLeadToTheMapWithNothingLost) {
    // The last argument puts the folder in front of the other search paths, so its cut-short files
    // are found before the real ones of the same name.
    engine::FileUtils::getInstance()->addSearchPath(
        std::string(KOLBARO_TEST_FIXTURES) + "/hud/broken", true);
    give("coins", 5000);
    ASSERT_TRUE(start(kLostLevel));
    // The map replaces the game as soon as it ends: keep the two layers to look at them.
    engine::RefPtr<BubbleMain> keptBoard(board);
    // The references are needed because the HUD's endings are read after the map has taken the
    // game's place.
    engine::RefPtr<GameHUD> keptHud(hud);
    playOutShots();
    ASSERT_EQ(hud->getEndings(), std::vector<std::string>{"noMoreBubbles"});
    EXPECT_TRUE(onLevelMap()) << "no offer and no defeat screen to show: the map";
    EXPECT_EQ(ledger()->getItem("coins"), 5000);

    engine::Director::getInstance()->reset();
    ASSERT_TRUE(start(kLostLevel));
    win(1200);
    seconds(4.1f);
    EXPECT_TRUE(onLevelMap()) << "no completion screen: the map";
    // 5000 and half of 1200 make 5600: the coins and the submission do not depend on the screen
    // being loaded.
    EXPECT_EQ(ledger()->getItem("coins"), 5600) << "the win's coins are given all the same";
    EXPECT_EQ(results.submits.size(), 1u);
}

TEST_F(ResultsTest, AWholeGameWonIsRecordedRewardedAndSubmitted) {
    // Unlike the tests that call win(), this one plays the level, so the record, the coins and the
    // submission come from the board's own end of the game.
    ASSERT_TRUE(start(kWinLevel));
    // Level 1 shows the tutorial first; the first shot takes it away.
    ASSERT_TRUE(stepUntil([this] { return hud->getChildByName("tutorial") != nullptr; }));
    shootStraightUp();
    EXPECT_EQ(hud->getChildByName("tutorial"), nullptr);
    frames(2);
    ASSERT_EQ(hud->getEndings(), std::vector<std::string>{"victory"});
    // The score comes from real play, so the expected values are worked out from it; it must be
    // above 0, or the checks for coins and record would pass with nothing won.
    const int total = hud->getTotalScore();
    ASSERT_GT(total, 0);
    progression::Level* record = hud->getLevelRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isCompleted());
    EXPECT_EQ(record->getSingleScore()->getRecord(), total);

    seconds(4.1f);
    ASSERT_NE(completion(), nullptr);
    // Half the total, as in the other wins; the balance is compared directly because this test
    // gave no coins beforehand.
    EXPECT_EQ(ledger()->getItem("coins"), total / 2);
    EXPECT_EQ(results.submits,
              (std::vector<std::pair<std::string, int>>{
                  {LanguageManager::getInstance()->getLeaderboardString(1), total}}));
    press(completion()->getChildByName("winbg")->getChildByName("Button_1"));
    frames(1);
    EXPECT_TRUE(onLevelMap());
}

// Every results screen lies over the board's shooter row (the shooter, the preview, the swap
// arrow and the shots label) with nothing of its own there: no button of it covers any of them.
TEST_F(ResultsTest, NoResultsButtonLiesOverTheShooterRow) {
    ASSERT_TRUE(start(kLostLevel));
    ASSERT_TRUE(stepUntilReady());
    std::vector<engine::Rect> row;
    // The casts bring the label, the sprite and the two bubbles to one pointer type, which a list
    // in braces needs in order to be looped over.
    for (engine::Node* node : {static_cast<engine::Node*>(board->getMovesLabel()),
                               static_cast<engine::Node*>(board->getRotateSprite()),
                               static_cast<engine::Node*>(board->getCurrentBubble()),
                               static_cast<engine::Node*>(board->getNextBubble())}) {
        ASSERT_NE(node, nullptr);
        // Boxes are taken in world coordinates, since the row and the screens' buttons have
        // different parents.
        row.push_back(worldBox(node));
    }
    // The screens are loaded straight from their files and laid over the HUD, so each is checked
    // without playing a game to the ending that shows it.
    for (const char* file : {"victory.csb", "Congrats.csb", "Layer.csb", "gameover.csb",
                             "gameover2.csb", "gameover3.csb"}) {
        SCOPED_TRACE(file);
        engine::Node* screen = engine::SceneReader::createNode(file);
        ASSERT_NE(screen, nullptr);
        hud->addChild(screen, GameHUD::kResultsZ);
        std::vector<engine::Node*> nodes{screen};
        // Walks the whole tree: children are added to the end of the list while it is being read,
        // until no new ones come. It goes by index because push_back may move the vector's
        // storage, which would break an iterator.
        for (size_t i = 0; i < nodes.size(); ++i)
            for (engine::Node* child : nodes[i]->getChildren()) nodes.push_back(child);
        for (engine::Node* node : nodes) {
            // Only buttons count; pictures and panels of a screen may lie over the row.
            if (!dynamic_cast<engine::Button*>(node)) continue;
            const engine::Rect box = worldBox(node);
            for (const engine::Rect& r : row) EXPECT_FALSE(overlap(box, r)) << node->getName();
        }
        // Taken away before the next file is loaded, so that one screen at a time lies over the
        // board.
        hud->removeChild(screen, true);
    }
}

}  // namespace
