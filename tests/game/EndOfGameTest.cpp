// A level that cannot be read is not played. The end of a game on small boards: the end bonuses
// (also for a board cleared by free shots only), the shots label's warning, the ticks of a timed
// game in game time and the time-up on the next frame, a win after the continue recorded as
// completed, a win giving back the power-ups never shot, and the scroll decisions.
#include <gtest/gtest.h>

#include <cmath>

#include "LedgerBoardFixture.h"
#include "common/Util.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Label.h"
#include "levels/GameScene.h"
#include "platform/levels/Level.h"
#include "platform/levels/Score.h"

using engine::Vec2;

namespace {

constexpr int kLone = 926;          // one bubble of the only colour, 20 shots (level number 1)
constexpr int kLoneElectric = 927;  // the lone bubble is electric, 20 shots
constexpr int kLoneTwoShots = 928;  // the lone bubble, 2 shots
constexpr int kLoneTimed = 929;     // the lone bubble, timed: 3 s, 20 shots
constexpr int kTall = 930;          // 20 rows; the electric bubble of row 18 clears rows 18 to 20
constexpr int kEmptyFile = 950;     // a level file of no bytes
constexpr int kNoBoardFile = 951;   // level 1's settings, but its board file is missing
constexpr int kNoFile = 952;        // no level file at all

class EndOfGameTest : public LedgerBoardTest {
  protected:
    // Ready to shoot, with level 1's tutorial overlay shown (the first shot takes it away).
    void startPlaying(int level) {
        ASSERT_TRUE(start(level));
        ASSERT_TRUE(stepUntilReady());
        frames(100);
        ASSERT_TRUE(stepUntilReady());
    }
    void loseShots(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(stepUntilReady());
            ASSERT_TRUE(fire(Vec2(1000, 1900)));
        }
    }
    // Two shots straight up: the first snaps under the bubble, the second pops all three.
    void clearTheLoneBubble() {
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(stepUntilReady());
            ASSERT_TRUE(fire(Vec2(kStraightUpX, 1500)));
        }
    }
    int bestScore() const {
        progression::Score* single = board->getLevelRecord()->getSingleScore();
        return static_cast<int>(single->getRecord());  // the best, saved as the game ended
    }
};

struct BonusCase {
    const char* name;
    int level;
    int lost;     // shots lost before the board is cleared
    int clearBy;  // 0: two ordinary shots; 2: one bomb; -1: one shot on the electric bubble
    int perShot;  // 15 × shots left
    int bonus;    // 3000 / shots used
};

class EndBonusTest : public EndOfGameTest, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(EndBonusTest, HudGetsShotsLeftThenTheBonusAndTheLevelIsCompleted) {
    const BonusCase& c = GetParam();
    startPlaying(c.level);
    loseShots(c.lost);
    if (c.clearBy == 0) {
        clearTheLoneBubble();
    } else {
        ASSERT_TRUE(stepUntilReady());
        if (c.clearBy > 0) board->actionBubble(PowerUp::Bomb);
        ASSERT_TRUE(fire(Vec2(kStraightUpX, 1500)));
    }
    ASSERT_TRUE(board->getBubbles().empty());
    frames(1);
    ASSERT_EQ(hud->getEndings(), std::vector<std::string>{"victory"});
    ASSERT_GE(record.scores.size(), 2u);
    const std::vector<int> last(record.scores.end() - 2, record.scores.end());
    EXPECT_EQ(last, (std::vector<int>{c.perShot, c.bonus}));
    EXPECT_EQ(hud->getTotalScore(), record.total());
    EXPECT_EQ(bestScore(), record.total());
    EXPECT_TRUE(board->getLevelRecord()->isCompleted());
    frames(5);
    EXPECT_EQ(hud->getEndings().size(), 1u) << "a cleared board ends the game once";
}

INSTANTIATE_TEST_SUITE_P(Bonuses, EndBonusTest,
                         ::testing::Values(BonusCase{"TwelveUsedEightLeft", kLone, 10, 0, 120, 250},
                                           BonusCase{"SevenUsed", kLone, 5, 0, 195, 428},
                                           BonusCase{"OnlyABomb", kLone, 0, 2, 300, 3000},
                                           BonusCase{"OnlyAnElectricHit", kLoneElectric, 0, -1, 300,
                                                     3000},
                                           BonusCase{"LostShotsThenABomb", kLone, 3, 2, 255, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EndOfGameTest, ShotsLabelIsGreenAtSixAndRedWithThePulseFromFive) {
    startPlaying(kLone);
    engine::Label* label = board->getMovesLabel();
    ASSERT_NE(label, nullptr);
    loseShots(13);
    const std::tuple<const char*, bool> after[] = {
        {"7", false}, {"6", false}, {"5", true}, {"4", true}};
    for (const auto& [shown, warned] : after) {
        SCOPED_TRACE(shown);
        frames(1);  // shown with the shot's loading, not a second later
        EXPECT_EQ(label->getString(), shown);
        EXPECT_EQ(label->getColor(), warned ? engine::Color3B::red() : engine::Color3B::green());
        EXPECT_EQ(label->isRunningActionWithTag(10), warned);
        loseShots(1);
    }
}

TEST_F(EndOfGameTest, TicksCountDownEachSecondOfGameTimeThenTimeUpOnTheNextFrame) {
    ASSERT_TRUE(start(kLoneTimed));
    auto* director = engine::Director::getInstance();
    std::vector<int> shown, atSecond;
    auto* listener = director->getEventDispatcher()->addCustomEventListener(
        "tick", [&](engine::EventCustom* event) {
            shown.push_back(*static_cast<const int*>(event->getUserData()));
            atSecond.push_back(static_cast<int>(std::floor(director->getGameTime())));
        });
    int ranOutAt = -1;
    bool endedOnTheSameFrame = false;
    for (int i = 0; i < 60 * 10 && hud->getEndings().empty(); ++i) {
        frames(1);
        if (ranOutAt < 0 && board->isTimeRanOut()) {
            ranOutAt = static_cast<int>(std::floor(director->getGameTime()));
            endedOnTheSameFrame = !hud->getEndings().empty();
        }
    }
    director->getEventDispatcher()->removeEventListener(listener);
    EXPECT_EQ(shown, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(atSecond, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(ranOutAt, 5);
    EXPECT_FALSE(endedOnTheSameFrame) << "time-up comes on the frame after the clock ran out";
    EXPECT_EQ(hud->getEndings(), std::vector<std::string>{"timeUp"});
    EXPECT_FALSE(board->getLevelRecord()->isCompleted());
    EXPECT_EQ(board->getMovesLeft(), 20);
}

TEST_F(EndOfGameTest, AWinAfterTheContinueRecordsTheLevelCompleted) {
    ASSERT_TRUE(ledger()->giveItem("coins", 5000));
    startPlaying(kLoneTwoShots);
    loseShots(2);
    frames(2);
    ASSERT_EQ(hud->getEndings(), std::vector<std::string>{"noMoreBubbles"});
    EXPECT_FALSE(board->getLevelRecord()->isCompleted());
    engine::Node* offer = hud->getChildByName("defeat");
    ASSERT_NE(offer, nullptr);
    for (int i = 0; i < 300 && !offer->getChildByName("buybtn"); ++i) frames(1);
    engine::Node* buy = offer->getChildByName("buybtn");
    ASSERT_NE(buy, nullptr);
    hud->buyCallback(buy, GameHUD::TouchType::ENDED);
    ASSERT_EQ(board->getAttempt(), 2);
    EXPECT_EQ(board->getMovesLeft(), 5);
    EXPECT_EQ(ledger()->getItem("coins"), 0);

    clearTheLoneBubble();
    frames(1);
    ASSERT_EQ(hud->getEndings(), (std::vector<std::string>{"noMoreBubbles", "victory"}));
    EXPECT_TRUE(board->getLevelRecord()->isCompleted());
    EXPECT_EQ(bestScore(), hud->getTotalScore());
}

// A power-up bought with the ledger's items comes back with the win's coins when it was never
// shot: armed while the shot that clears the board flies, it waits for a shooter the game never
// fires. One that is itself the clearing shot is spent.
struct UnfiredCase {
    const char* name;
    int level;
    bool armedInFlight;  // pressed while the clearing shot flies; otherwise it is that shot
    int bombsLeft;       // of the two given
};

class UnfiredPowerUpTest : public EndOfGameTest,
                           public ::testing::WithParamInterface<UnfiredCase> {};

TEST_P(UnfiredPowerUpTest, AWinGivesBackThePowerUpsNeverShot) {
    const UnfiredCase& c = GetParam();
    ASSERT_TRUE(ledger()->giveItem("bomb_bubble", 2));
    startPlaying(c.level);
    engine::Node* bomb = hud->getRootNode()->getChildByName("bomb_button");
    ASSERT_NE(bomb, nullptr);
    const int coins = ledger()->getItem("coins");
    if (!c.armedInFlight) hud->powerupCallback(bomb, GameHUD::TouchType::ENDED);
    tap(Vec2(kStraightUpX, 1500));
    ASSERT_TRUE(board->isShootingNow());
    if (c.armedInFlight) hud->powerupCallback(bomb, GameHUD::TouchType::ENDED);
    EXPECT_EQ(ledger()->getItem("bomb_bubble"), 1) << "the press takes the item";
    for (int i = 0; i < 400 && record.resolved == 0; ++i) frames(1);
    ASSERT_EQ(record.resolved, 1);
    ASSERT_TRUE(board->getBubbles().empty());
    frames(1);
    ASSERT_EQ(hud->getEndings(), std::vector<std::string>{"victory"});
    EXPECT_EQ(ledger()->getItem("bomb_bubble"), c.bombsLeft);
    EXPECT_EQ(ledger()->getItem("coins"), coins + hud->getTotalScore() / 2);
    EXPECT_TRUE(board->getLevelRecord()->isCompleted());
}

INSTANTIATE_TEST_SUITE_P(Wins, UnfiredPowerUpTest,
                         ::testing::Values(UnfiredCase{"ArmedWhileTheElectricHitFlies",
                                                       kLoneElectric, true, 2},
                                           UnfiredCase{"TheBombClearsTheBoard", kLone, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScrollRecord : BoardRecord {
    std::vector<int> scrolls;
    void onScroll(int rows) override { scrolls.push_back(rows); }
};

TEST_F(EndOfGameTest, TwentyRowsStartUpByTenAndSeventeenWithTenScrolledGoDownByEight) {
    ASSERT_TRUE(start(kTall));
    ScrollRecord scrolls;
    board->setObserver(&scrolls);
    ASSERT_EQ(board->checkHeight(), 20);
    EXPECT_EQ(board->getShiftedRows(), 10);
    ASSERT_TRUE(stepUntilReady());
    EXPECT_FLOAT_EQ(board->getMainNode()->getPositionY(), -94.f + 10 * BubbleMain::kRowHeight);

    // Straight up into the electric bubble of row 18: rows 18 to 20 go, 7 rows show.
    tap(Vec2(kStraightUpX, 1500));
    ASSERT_TRUE(board->isShootingNow());
    for (int i = 0; i < 400 && board->isShootingNow(); ++i) frames(1);
    EXPECT_EQ(board->checkHeight(), 17);
    EXPECT_EQ(scrolls.scrolls, std::vector<int>{-8});
    EXPECT_EQ(board->getShiftedRows(), 2);
    ASSERT_TRUE(stepUntilReady());
    EXPECT_FLOAT_EQ(board->getMainNode()->getPositionY(), -94.f + 2 * BubbleMain::kRowHeight);
    board->setObserver(&record);
}

}  // namespace

namespace {

// An empty board would be won at once, with its bonus, coins, stars and a leaderboard score: a
// level whose file or board cannot be read is not played, and goes back to the map.
class UnreadableLevelTest : public EndOfGameTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnreadableLevelTest, IsNotPlayedAndGoesBackToTheMap) {
    ASSERT_TRUE(ledger()->giveItem("coins", 100));
    const int coins = ledger()->getItem("coins");
    progression::Level* levelOne = LevelManager::getInstance()->getLevel(1);
    ASSERT_NE(levelOne, nullptr);
    const auto best = levelOne->getSingleScore()->getRecord();
    // Held here before the first frame: the game leaves the running scene for the map.
    engine::Scene* scene = GameScene::createSceneWithLevelData(LevelData::create(GetParam()));
    engine::Director::getInstance()->runWithScene(scene);
    engine::RefPtr<BubbleMain> heldBoard(GameScene::boardOf(scene));
    engine::RefPtr<GameHUD> heldHud(GameScene::hudOf(scene));
    ASSERT_TRUE(heldBoard && heldHud);
    heldBoard->setObserver(&record);
    frames(3);
    EXPECT_TRUE(heldBoard->isGameEnded());
    EXPECT_EQ(heldHud->getEndings(), std::vector<std::string>{"unplayable"});
    EXPECT_FALSE(levelOne->isRunning()) << "no attempt was started";
    EXPECT_EQ(levelOne->getSingleScore()->getRecord(), best);
    EXPECT_EQ(heldHud->getTotalScore(), 0);
    EXPECT_TRUE(record.scores.empty());
    EXPECT_EQ(ledger()->getItem("coins"), coins) << "nothing is paid";
    EXPECT_EQ(Util::gameLayer(), nullptr) << "the map replaced the game";
    heldBoard->setObserver(nullptr);
}

INSTANTIATE_TEST_SUITE_P(EmptyBoardOrNoFile, UnreadableLevelTest,
                         ::testing::Values(kEmptyFile, kNoBoardFile, kNoFile));

}  // namespace
