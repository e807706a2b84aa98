// The HUD while a game is in progress: what building shows, the power-up buttons and their stock,
// the countdown with its colours, pulse and tick sound, the menu toggle and the celebrations.
#include <cstdlib>
#include <vector>

#include "HudFixture.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/storage/SqliteDatabase.h"
#include "engine/ui/Sprite.h"
#include "levels/GameScene.h"

using engine::Color3B;

namespace {

// The tint expected on a power-up button that cannot be used: its stock is empty, or a press on it
// has just been refused. A usable button is white.
const Color3B kGrey(166, 166, 166);

// Each test gets a fresh HudTest, so stock, scores and played sounds start empty. The board and
// hud pointers stay null until start() has built a scene, hence the ASSERT_TRUE around it before
// anything reads them.
class GameHudTest : public HudTest {};

TEST_F(GameHudTest, BuildingShowsTheLevelAScoreOfZeroAndTheStock) {
    struct Case {
        int balance;
        bool shown;
        Color3B tint;
    };
    // Zero hides both the count and its blank behind it and greys the button; one is the smallest
    // stock that shows them; twelve needs two digits.
    const Case cases[] = {
        {0, false, kGrey}, {1, true, Color3B::white()}, {12, true, Color3B::white()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        engine::Director::getInstance()->reset();
        // The store is shut down only in TearDown, so the stock outlives the director's reset.
        // Without emptying it, the last case would add 12 to the 1 left by the case before and
        // show 13.
        const int have = ledger()->getItem("bomb_bubble");
        if (have) {
            ASSERT_TRUE(ledger()->takeItem("bomb_bubble", have));
        }
        if (c.balance) give("bomb_bubble", c.balance);
        give("rainbow_bubble", 2);
        ASSERT_TRUE(start(kLostLevel));

        EXPECT_EQ(hud->getChildByName("mainNode"), hud->getRootNode());
        EXPECT_EQ(hud->getRootNode()->getLocalZOrder(), -1);
        // The level number stored in the fixture level, not the id 931 that it is loaded by.
        EXPECT_EQ(labelText(rootChild("level_value")), "5");
        EXPECT_EQ(labelText(rootChild("score_value")), "0");
        // The timeline is loaded but stands at frame 0: nothing animates until the menu opens or a
        // celebration starts.
        ASSERT_NE(hud->getTimeline(), nullptr);
        EXPECT_FALSE(hud->getTimeline()->isPlaying());
        EXPECT_EQ(hud->getTimeline()->getCurrentFrame(), 0);

        engine::Node* bomb = rootChild("bomb_button");
        ASSERT_NE(bomb, nullptr);
        EXPECT_EQ(bomb->getTag(), GameHUD::kBombTag);
        EXPECT_EQ(labelText(bomb->getChildByName("amount_button")), std::to_string(c.balance));
        EXPECT_EQ(bomb->getChildByName("amount_button")->isVisible(), c.shown);
        EXPECT_EQ(bomb->getChildByName("blank")->isVisible(), c.shown);
        EXPECT_EQ(bomb->getColor(), c.tint);
        EXPECT_EQ(rootChild("rainbow_button")->getTag(), GameHUD::kRainbowTag);
        EXPECT_EQ(labelText(rootChild("rainbow_button")->getChildByName("amount_button")), "2");
        // Hands back what this case was given; otherwise the next case would find 4 rainbow
        // bubbles and its expected "2" would fail.
        ledger()->takeItem("rainbow_bubble", 2);
    }
}

TEST_F(GameHudTest, ScoreShowsTheBoardsScore) {
    ASSERT_TRUE(start(kLostLevel));
    // A pop of 15, a fall of a colour-10 bubble (5) and one of 250.
    const struct {
        // A pop is scored from its amount, a fall from the bubble's colour code with the amount
        // left at 0. The shown texts are running totals: 15, then 15 + 5 = 20, then 20 + 250 =
        // 270.
        int kind, code, amount;
        const char* shown;
    } steps[] = {{BubbleMain::kPopScore, 0, 15, "15"},
                 {BubbleMain::kFallScore, 10, 0, "20"},
                 {BubbleMain::kPopScore, 0, 250, "270"}};
    for (const auto& step : steps) {
        board->score(step.kind, step.code, step.amount);
        EXPECT_EQ(labelText(rootChild("score_value")), step.shown);
        // The HUD's total must agree with the board core after each step, not only at the end, so
        // a lagging copy is caught at the step that caused it.
        EXPECT_EQ(hud->getTotalScore(), board->getCore().score());
    }
    EXPECT_EQ(board->getCore().score(), 270);
}

// The star bar under the score: level 936's targets are 400, 900 and 2000, each star a third along
// the bar; it fills as the score rises and lights each star its target reaches.
TEST_F(GameHudTest, TheStarBarFillsAndLightsAStarAtEachTarget) {
    ASSERT_TRUE(start(kOwnStarsLevel));
    engine::Node* bar = rootChild("star_bar");
    ASSERT_NE(bar, nullptr);
    // Returns the texture name of a star, or "no star" when the child is missing or is no sprite,
    // so a missing star fails the comparison instead of crashing the test.
    auto picture = [&](int star) {
        auto* sprite =
            dynamic_cast<engine::Sprite*>(bar->getChildByName("star" + std::to_string(star)));
        return sprite ? sprite->getTextureName() : std::string("no star");
    };
    const float track = bar->getChildByName("star_track")->getContentSize().width;
    for (int star = 1; star <= 3; ++star) {
        EXPECT_EQ(picture(star), StarBar::kUnlitPicture);
        // Positions are measured from the middle of the bar. With a track 300 wide the stars stand
        // at -150 + 100 = -50, at 50 and at 150, so the third sits on the right end.
        EXPECT_FLOAT_EQ(bar->getChildByName("star" + std::to_string(star))->getPositionX(),
                        -track / 2 + track * star / 3.f);
    }
    // Points add up to totals of 200, 400, 899, 900, 1999, 2000 and 7000. Each third of the bar
    // fills in proportion between two targets: 200 of 400 gives half a third, 1/6, and 899 gives
    // 1/3 + (499/500)/3 = 0.666. Past the last target the fill stays at 1.
    const struct {
        int points;  // added
        int lit;
        float fill;
    } steps[] = {{200, 0, 1.f / 6},  {200, 1, 1.f / 3}, {499, 1, 0.666f}, {1, 2, 2.f / 3},
                 {1099, 2, 0.9998f}, {1, 3, 1.f},       {5000, 3, 1.f}};
    for (const auto& step : steps) {
        board->score(BubbleMain::kPopScore, 0, step.points);
        SCOPED_TRACE(board->getCore().score());
        EXPECT_EQ(hud->getStarBar().getStarsLit(), step.lit);
        // One point near a target moves the fill by less than this tolerance (about 0.0007 between
        // 899 and 900), so the exact count of lit stars is what tells the two sides of a target
        // apart.
        EXPECT_NEAR(hud->getStarBar().getFill(), step.fill, 0.001f);
        for (int star = 1; star <= 3; ++star)
            EXPECT_EQ(picture(star),
                      star <= step.lit ? StarBar::kLitPicture : StarBar::kUnlitPicture);
    }
}

// The goal box counts what the level asks to clear: bubbles on a plain level, fruit on a fruit
// level (a fruit leaves the count when it reaches a pot).
TEST_F(GameHudTest, TheGoalBoxCountsWhatIsLeftToClear) {
    ASSERT_TRUE(start(kLostLevel));  // one bubble
    EXPECT_EQ(labelText(rootChild("goal_caption")), "BUBBLES");
    EXPECT_EQ(labelText(rootChild("goal_value")), std::to_string(board->goalLeft()));
    EXPECT_EQ(board->goalLeft(), 1);
    ASSERT_TRUE(stepUntilReady());
    tap(engine::Vec2(540, 1500));  // lost straight up: the bubble stays
    // 120 frames are two seconds of play, time for the shot to be gone before the count is read
    // again.
    frames(120);
    EXPECT_EQ(labelText(rootChild("goal_value")), "1");

    engine::Director::getInstance()->reset();
    ASSERT_TRUE(start(kFruitLevel));
    EXPECT_EQ(labelText(rootChild("goal_caption")), "FRUIT");
    EXPECT_EQ(labelText(rootChild("goal_value")), "2");
}

TEST_F(GameHudTest, APowerUpPressArmsTheShooterAndTakesOneFromTheStock) {
    struct Case {
        const char* button;
        const char* item;
        int code;
    };
    // The codes are the values getBubbleColor() gives for a loaded power-up: 11 for the rainbow,
    // 12 for the bomb. Each case uses another item, so giving one leaves a stock of exactly one
    // without emptying it first.
    const Case cases[] = {{"rainbow_button", "rainbow_bubble", 11},
                          {"bomb_button", "bomb_bubble", 12}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        engine::Director::getInstance()->reset();
        give(c.item, 1);
        ASSERT_TRUE(start(kLostLevel));
        ASSERT_TRUE(stepUntilReady());
        engine::Node* button = rootChild(c.button);
        // press() only sends the touch and steps no frame, so all the checks below require the
        // shooter, the stock and the button to change within the touch itself.
        press(button);
        EXPECT_TRUE(board->getPowerShoot());
        EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), c.code);
        EXPECT_EQ(ledger()->getItem(c.item), 0);
        EXPECT_EQ(labelText(button->getChildByName("amount_button")), "0");
        EXPECT_FALSE(button->getChildByName("amount_button")->isVisible());
        EXPECT_FALSE(button->getChildByName("blank")->isVisible());
        EXPECT_EQ(button->getColor(), kGrey);
    }
}

TEST_F(GameHudTest, TwoPressesLoadOnePowerUp) {
    give("rainbow_bubble", 3);
    give("bomb_bubble", 3);
    ASSERT_TRUE(start(kLostLevel));
    ASSERT_TRUE(stepUntilReady());
    press(rootChild("rainbow_button"));
    press(rootChild("rainbow_button"));
    press(rootChild("bomb_button"));  // an armed power-up blocks the other button too
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), 11);
    // Three presses cost one item in total: the rainbow stock goes from 3 to 2 and the bomb stock
    // stays at 3.
    EXPECT_EQ(ledger()->getItem("rainbow_bubble"), 2);
    EXPECT_EQ(ledger()->getItem("bomb_bubble"), 3);
    EXPECT_EQ(labelText(rootChild("rainbow_button")->getChildByName("amount_button")), "2");
    // Stock is left, so the button keeps its white tint even while its power-up is armed.
    EXPECT_EQ(rootChild("rainbow_button")->getColor(), Color3B::white());
}

// A press whose item the store cannot take (its write fails) arms nothing and keeps the stock.
TEST_F(GameHudTest, APowerUpWhoseItemCannotBeTakenIsNotArmed) {
    give("bomb_bubble", 2);
    ASSERT_TRUE(start(kLostLevel));
    ASSERT_TRUE(stepUntilReady());
    engine::SqliteDatabase& store = store::StoreController::current()->database();
    // The trigger makes SQLite abort any update of the bomb's balance row, so the stock reads 2
    // but cannot be reduced. It must come after give(), whose own write has to succeed.
    ASSERT_TRUE(
        store.execute("CREATE TRIGGER refuse BEFORE UPDATE ON balances WHEN "
                      "NEW.item_id = 'bomb_bubble' BEGIN SELECT RAISE(ABORT, 'no'); END"));
    engine::Node* button = rootChild("bomb_button");
    // The shooter's colour is drawn by the board, so the test remembers it and compares instead of
    // expecting a fixed code.
    const int shooter = board->getCurrentBubble()->getBubbleColor();
    {
        // The capture covers just the press, so the expected log line can only come from the
        // refused item.
        engine::LogCapture log;
        press(button);
        EXPECT_TRUE(log.contains("StoreScene::getItemBalance"));
    }
    EXPECT_FALSE(board->getPowerShoot());
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), shooter);
    EXPECT_EQ(ledger()->getItem("bomb_bubble"), 2);
    EXPECT_EQ(labelText(button->getChildByName("amount_button")), "2");

    // With writes working again the same button must arm at once, which shows that the failed
    // press left no half-armed state behind. The stock then drops from 2 to 1.
    ASSERT_TRUE(store.execute("DROP TRIGGER refuse"));
    press(button);
    EXPECT_TRUE(board->getPowerShoot());
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), 12);
    EXPECT_EQ(ledger()->getItem("bomb_bubble"), 1);
    EXPECT_EQ(labelText(button->getChildByName("amount_button")), "1");
}

// A press while a shot flies arms the next shooter; on the last shot no shooter follows, so the
// press is refused: the item stays in the stock, also after the game has ended.
TEST_F(GameHudTest, APowerUpPressOnTheLastShotInFlightIsRefused) {
    struct Case {
        int shotsBefore;  // fired and resolved before the one pressed during
        bool taken;
    };
    // The level has two shots. Pressed during the first, one more shooter is still to be loaded
    // and can become the bomb; pressed during the second, none is.
    const Case cases[] = {{0, true}, {1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shotsBefore);
        engine::Director::getInstance()->reset();
        // The ledger carries over from case to case, so any bomb left is taken first and each case
        // starts with exactly one.
        const int have = ledger()->getItem("bomb_bubble");
        if (have > 0) {
            ASSERT_TRUE(ledger()->takeItem("bomb_bubble", have));
        }
        give("bomb_bubble", 1);
        ASSERT_TRUE(start(kLostLevel));
        for (int i = 0; i < c.shotsBefore; ++i) shootStraightUp();
        ASSERT_TRUE(stepUntilReady());
        tap(engine::Vec2(540, 1500));
        // No frame runs between the tap and the press, so the shot is certain to be still in
        // flight when the button is touched.
        ASSERT_TRUE(board->isShootingNow());
        // The board's own answer to whether another shooter will come must match whether the press
        // is accepted.
        EXPECT_EQ(board->willLoadShooter(), c.taken);
        engine::Node* button = rootChild("bomb_button");
        press(button);
        EXPECT_EQ(board->getPowerShoot(), c.taken);
        EXPECT_EQ(ledger()->getItem("bomb_bubble"), c.taken ? 0 : 1);
        EXPECT_EQ(button->getColor(), kGrey) << "taken: none left; refused: cannot be used now";
        // The wait ends either way: after the first shot the board becomes ready again, after the
        // last one the game ends. Waiting for readiness alone would run to the frame limit in the
        // second case.
        ASSERT_TRUE(stepUntil([this] { return board->isGameEnded() || board->isReadyToShoot(); }));
        if (!board->isGameEnded()) playOutShots();
        EXPECT_TRUE(board->isGameEnded());
        // Checked again after the end, so neither a late charge for a refused bomb nor a late
        // return of a used one goes unnoticed.
        EXPECT_EQ(ledger()->getItem("bomb_bubble"), c.taken ? 0 : 1);
    }
}

TEST_F(GameHudTest, APressWithNoStockDoesNothing) {
    ASSERT_TRUE(start(kLostLevel));
    ASSERT_TRUE(stepUntilReady());
    // No item was given, so the stock is 0 from the start; the shooter's colour is kept to prove
    // that the press did not swap it.
    const int code = board->getCurrentBubble()->getBubbleColor();
    press(rootChild("rainbow_button"));
    EXPECT_FALSE(board->getPowerShoot());
    EXPECT_EQ(board->getCurrentBubble()->getBubbleColor(), code);
    EXPECT_EQ(ledger()->getItem("rainbow_bubble"), 0);
}

TEST_F(GameHudTest, CountdownTextColourPulseAndTickSound) {
    // An untimed level sends no ticks of its own, so the label, its colour and the sound count
    // follow only from the events sent below.
    ASSERT_TRUE(start(kLostLevel));
    auto* label = dynamic_cast<engine::Label*>(rootChild("duration_value"));
    ASSERT_NE(label, nullptr);
    struct Case {
        int seconds;
        const char* text;
        Color3B color;
        bool pulse;
        int tickSounds;  // so far: one a second of the last ten, none at 0
    };
    // The warning starts between 11 and 10. Sounds are a running count over the six events: 10, 9
    // and 1 add one each, and 0 adds none while the red and the pulse stay. 125 seconds read as 2
    // * 60 + 5, "02:05".
    const Case cases[] = {
        {125, "02:05", Color3B::green(), false, 0}, {11, "00:11", Color3B::green(), false, 0},
        {10, "00:10", Color3B::red(), true, 1},     {9, "00:09", Color3B::red(), true, 2},
        {1, "00:01", Color3B::red(), true, 3},      {0, "00:00", Color3B::red(), true, 3}};
    auto* events = engine::Director::getInstance()->getEventDispatcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        // The event carries a pointer to the count, so it needs a variable that can be written to.
        // Inside this loop the name hides the fixture's seconds() helper.
        int seconds = c.seconds;
        events->dispatchCustomEvent("tick", &seconds);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getColor(), c.color);
        EXPECT_EQ(label->isRunningActionWithTag(GameHUD::kPulseTag), c.pulse);
        EXPECT_EQ(soundsPlayed("sound/tick.mp3"), c.tickSounds);
    }
    // A tick without its count changes nothing.
    events->dispatchCustomEvent("tick", nullptr);
    EXPECT_EQ(label->getString(), "00:00");
}

// The shots label is the board's; its warning starts one shot later than the countdown's.
TEST_F(GameHudTest, ShotsLabelIsGreenAtSixAndRedWithThePulseAtFive) {
    ASSERT_TRUE(start(kSevenShotLevel));
    engine::Label* label = board->getMovesLabel();
    ASSERT_NE(label, nullptr);
    // Seven shots are available and each pass fires one, so the label reads 6, 5 and 4. The pulse
    // must be absent at 6, appear at 5 and still run at 4.
    const std::pair<const char*, bool> after[] = {{"6", false}, {"5", true}, {"4", true}};
    for (const auto& [shown, warned] : after) {
        SCOPED_TRACE(shown);
        shootStraightUp();
        frames(1);  // shown with the next loading, not a second later
        EXPECT_EQ(label->getString(), shown);
        EXPECT_EQ(label->getColor(), warned ? Color3B::red() : Color3B::green());
        EXPECT_EQ(label->isRunningActionWithTag(10), warned);
    }
}

TEST_F(GameHudTest, ATimedGameShowsEveryTickDownToZeroThenTimeUp) {
    ASSERT_TRUE(start(kTimeUpLevel));
    auto* label = dynamic_cast<engine::Label*>(rootChild("duration_value"));
    ASSERT_NE(label, nullptr);
    std::vector<std::string> shown;
    // The text is noted only when it changes, so a second shown for many frames gives one entry.
    // It is read before each step and the loop stops at the first ending, so "00:00" must be on
    // screen for at least a frame before time runs out. The limit of 600 frames ends the loop if
    // the game never does.
    for (int i = 0; i < 600 && hud->getEndings().empty(); ++i) {
        if (shown.empty() || shown.back() != label->getString())
            shown.push_back(label->getString());
        frames(1);
    }
    // The level's time from the start, then each tick.
    EXPECT_EQ(shown, (std::vector<std::string>{"00:02", "00:01", "00:00"}));
    EXPECT_EQ(hud->getEndings(), std::vector<std::string>{"timeUp"});
    EXPECT_EQ(soundsPlayed("sound/tick.mp3"), 2);  // at 2 and 1 s left
}

TEST_F(GameHudTest, TheHudsOwnTickListenerLeavesWithIt) {
    ASSERT_TRUE(start(kLostLevel));
    auto* label = dynamic_cast<engine::Label*>(rootChild("duration_value"));
    // The references keep the old HUD and its label alive after their scene is gone, so the label
    // can still be read at the end. The fixture's board and hud still point at the old scene from
    // here on.
    engine::RefPtr<GameHUD> kept(hud);
    engine::RefPtr<engine::Label> keptLabel(label);
    // A new game replaces this one: its HUD is built before the old one leaves.
    engine::Director::getInstance()->replaceScene(
        GameScene::createSceneWithLevelData(LevelData::create(kLostLevel)));
    // The running scene is looked up only after a step of the main loop, which carries out the
    // replacement.
    frames(1);
    auto* next = dynamic_cast<GameHUD*>(
        engine::Director::getInstance()->getRunningScene()->getChildByTag(2));
    ASSERT_NE(next, nullptr);
    int seconds = 42;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent("tick", &seconds);
    EXPECT_EQ(labelText(next->getRootNode()->getChildByName("duration_value")), "00:42");
    // The level is untimed, so the old label never had a text; "00:42" here would mean that the
    // old listener was still registered.
    EXPECT_EQ(keptLabel->getString(), "") << "the HUD that left hears no more ticks";
}

TEST_F(GameHudTest, EachGameSceneHandsItsHudItsOwnBoard) {
    ASSERT_TRUE(start(kLostLevel));
    // This scene is built and held but never run. That separates a lookup by scene, which must
    // find the second board, from runningBoard() and runningHud(), which must still give the
    // first.
    engine::RefPtr<engine::Scene> other(
        GameScene::createSceneWithLevelData(LevelData::create(kLostLevel)));
    BubbleMain* otherBoard = GameScene::boardOf(other.get());
    GameHUD* otherHud = GameScene::hudOf(other.get());
    ASSERT_NE(otherBoard, nullptr);
    ASSERT_NE(otherHud, nullptr);
    EXPECT_EQ(hud->getBoard(), board);
    EXPECT_EQ(otherHud->getBoard(), otherBoard);
    EXPECT_EQ(GameScene::runningBoard(), board);
    EXPECT_EQ(GameScene::runningHud(), hud);
    EXPECT_EQ(GameScene::boardOf(hud), nullptr) << "only a game scene has a board";
    // The HUD's menu button pauses its own board.
    press(rootChild("menu"));
    EXPECT_TRUE(board->isGamePaused());
}

TEST_F(GameHudTest, MenuButtonTogglesThePanel) {
    ASSERT_TRUE(start(kLostLevel));
    engine::ActionTimeline* timeline = hud->getTimeline();
    engine::Node* panel = rootChild("menu_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());

    press(rootChild("menu"));
    EXPECT_TRUE(hud->isMenuOpen());
    // Opening plays the timeline up to frame 20 and closing plays 20 to 30, so the second press
    // goes on from where the first one stopped.
    EXPECT_EQ(timeline->getEndFrame(), 20);
    seconds(0.5f);
    EXPECT_EQ(timeline->getCurrentFrame(), 20);
    EXPECT_TRUE(panel->isVisible());

    press(rootChild("menu"));
    EXPECT_FALSE(hud->isMenuOpen());
    EXPECT_EQ(timeline->getStartFrame(), 20);
    EXPECT_EQ(timeline->getEndFrame(), 30);
    seconds(0.5f);
    // The panel is hidden by the time the closing stretch has played out, and the timeline then
    // rests.
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(GameHudTest, CelebrationWordsAndSoundsFollowTheDraw) {
    struct Word {
        const char* key;
        const char* sound;
    };
    // The order matters: the index is the number drawn from 0 to 4, so 0 must be "awesome" and 4
    // "lovely".
    const Word words[5] = {{"awesome", "sound/wow.mp3"},
                           {"superb", "sound/gee.mp3"},
                           {"sweet", "sound/Oooo.mp3"},
                           {"nice", "sound/ahhh.mp3"},
                           {"lovely", "sound/ohhh.mp3"}};
    ASSERT_TRUE(start(kLostLevel));
    bool seen[5] = {};
    // Tries seeds until each of the five numbers has come up, and runs the checks once per number;
    // seeds that repeat a number are skipped.
    for (long seed = 1; seed < 200; ++seed) {
        engine::random::seedCosmetic(static_cast<unsigned>(seed));
        const int remainder = engine::random::cosmeticInt(0, 4);
        if (seen[remainder]) continue;
        seen[remainder] = true;
        SCOPED_TRACE(words[remainder].key);
        press(rootChild("menu"));  // open: the celebration closes it
        // Opening the menu may have played sounds; clearing the record makes the count below
        // belong to this celebration.
        engine::AudioEngine::getInstance()->clearPlayed();
        // Seeding again with the same value makes celebrate() draw the very number that was looked
        // at above. It comes after the press, so nothing done there can shift the draw.
        engine::random::seedCosmetic(static_cast<unsigned>(seed));
        hud->celebrate();
        EXPECT_FALSE(hud->isMenuOpen());
        EXPECT_EQ(labelText(rootChild("celebrate_label")),
                  LanguageManager::getInstance()->getStringForKey(words[remainder].key));
        EXPECT_NE(labelText(rootChild("celebrate_label")), "");
        EXPECT_EQ(soundsPlayed(words[remainder].sound), 1);
        EXPECT_EQ(hud->getTimeline()->getStartFrame(), 30);
        EXPECT_EQ(hud->getTimeline()->getEndFrame(), 60);
        // The word stays for three seconds: at 2.9 s the timeline is still on frames 30 to 60, and
        // at 3.1 s it has moved on to the stretch from 60 to its end.
        seconds(2.9f);
        EXPECT_EQ(hud->getTimeline()->getEndFrame(), 60);
        seconds(0.2f);
        EXPECT_EQ(hud->getTimeline()->getStartFrame(), 60);
        EXPECT_EQ(hud->getTimeline()->getEndFrame(), hud->getTimeline()->getDuration());
        // Lets the closing stretch play before the next seed opens the menu on the same timeline.
        seconds(1.0f);
    }
    // Fails if the seeds left one of the words undrawn, which would otherwise pass without having
    // been tested.
    for (bool s : seen) EXPECT_TRUE(s);
}

TEST_F(GameHudTest, CelebrationsLeaveTheBoardsDrawsAlone) {
    ASSERT_TRUE(start(kLostLevel));
    // The board's colours come from lrand48: a celebration, or two, must not move them.
    for (int celebrations : {1, 2, 5}) {
        SCOPED_TRACE(celebrations);
        engine::random::seedAll(21);
        std::vector<long> plain;
        for (int i = 0; i < 8; ++i) plain.push_back(lrand48());
        // Both runs start from the same seed, and the second celebrates before drawing. Had a
        // celebration used one lrand48 number, the second list would start with the first list's
        // second value and the comparison would fail.
        engine::random::seedAll(21);
        for (int i = 0; i < celebrations; ++i) hud->celebrate();
        std::vector<long> celebrated;
        for (int i = 0; i < 8; ++i) celebrated.push_back(lrand48());
        EXPECT_EQ(celebrated, plain);
        // Outlasts the word's three seconds, so the next round does not begin in the middle of a
        // celebration.
        seconds(4.0f);
    }
}

TEST_F(GameHudTest, ASecondBurstDuringAWordShowsTheNewWordItsFullTime) {
    ASSERT_TRUE(start(kLostLevel));
    engine::ActionTimeline* timeline = hud->getTimeline();
    hud->celebrate();
    seconds(2.5f);
    hud->celebrate();
    // The second word starts at 2.5 s, so this is 5.4 s, well past the 3 s at which the first word
    // would have ended. Still being on frames 30 to 60 shows that the first word's end no longer
    // applies; the second ends at 5.5 s, just before the next check at 5.6 s.
    seconds(2.9f);
    EXPECT_EQ(timeline->getStartFrame(), 30) << "the second word went out early";
    EXPECT_EQ(timeline->getEndFrame(), 60);
    seconds(0.2f);
    EXPECT_EQ(timeline->getStartFrame(), 60);
    EXPECT_EQ(timeline->getEndFrame(), timeline->getDuration());
}

}  // namespace
