// The item ledger over the real catalogue: purchases at the power-up price, give and take with the
// logged tag, flags and counters in the settings store, and what reaches Play Games.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "StoreFixture.h"
#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "online/GPGSManager.h"

namespace {

// The same tag marks a refused give, take or purchase, so the tests look for it whichever call was
// refused.
const char* const kTag = "StoreScene::getItemBalance";

// Adds to the store fixture a record of the requests made to Play Games: the observer appends each
// one to requests_, where the tests read the operation, id and value.
class StoreEngineTest : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        GPGSManager::setRequestObserver([this](const GPGSRequest& r) { requests_.push_back(r); });
    }
    void TearDown() override {
        // The observer holds a pointer to this fixture object, so it has to be removed before the
        // object is destroyed.
        GPGSManager::setRequestObserver(nullptr);
        StoreFixture::TearDown();
    }
    // Sets the balance of an item to exactly amount.
    static void setBalance(const std::string& itemId, int amount) {
        StoreEngine* ledger = StoreEngine::getInstance();
        // Empties the balance and then gives the amount: from 7 to 2 it takes 7 and gives 2. Zero
        // must be accepted by both calls, since either step may have nothing to move. A failed
        // ASSERT here leaves only this helper, and the calling test goes on.
        ASSERT_TRUE(ledger->takeItem(itemId, ledger->getItem(itemId)));
        ASSERT_TRUE(ledger->giveItem(itemId, amount));
    }

    std::vector<GPGSRequest> requests_;
};

TEST_F(StoreEngineTest, ANewInstallationHoldsNothing) {
    StoreEngine* ledger = StoreEngine::getInstance();
    for (const char* itemId : {"coins", "gold", "rainbow_bubble", "bomb_bubble"})
        EXPECT_EQ(ledger->getItem(itemId), 0) << itemId;
    EXPECT_FALSE(ledger->getDecision("isNotFirstTime"));
    EXPECT_EQ(ledger->getCount("overall_score"), 0);
}

TEST_F(StoreEngineTest, APowerUpCostsExactlyTenThousandCoins) {
    const struct {
        const char* good;
        const char* other;
        int coins;
        bool bought;
        int coinsAfter;
    } cases[] = {
        {"rainbow_bubble", "bomb_bubble", 9999, false, 9999},
        {"bomb_bubble", "rainbow_bubble", 9999, false, 9999},
        {"bomb_bubble", "rainbow_bubble", 10000, true, 0},
        {"rainbow_bubble", "bomb_bubble", 10000, true, 0},
        {"rainbow_bubble", "bomb_bubble", 25000, true, 15000},
        {"bomb_bubble", "rainbow_bubble", 0, false, 0},
    };
    StoreEngine* ledger = StoreEngine::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.good) + " with " + std::to_string(c.coins));
        // All three balances are set again for each row, because a purchase in the row before has
        // changed them. This happens before the log capture starts, so the log holds only what the
        // purchase writes.
        setBalance("coins", c.coins);
        setBalance(c.good, 2);
        setBalance(c.other, 4);
        engine::LogCapture log;
        EXPECT_EQ(ledger->buyItem(c.good), c.bought);
        // The tag must appear exactly when the purchase is refused; a successful one must not log
        // it.
        EXPECT_EQ(log.contains(kTag), !c.bought);
        EXPECT_EQ(ledger->getItem("coins"), c.coinsAfter);
        // One purchase adds one unit, 2 to 3. The other power-up has a different starting balance,
        // 4, so a credit to the wrong item would show.
        EXPECT_EQ(ledger->getItem(c.good), c.bought ? 3 : 2);
        EXPECT_EQ(ledger->getItem(c.other), 4);
        EXPECT_EQ(ledger->getItem("gold"), 0);
    }
}

TEST_F(StoreEngineTest, RefusedChangesAreLoggedWithTheTagAndChangeNothing) {
    StoreEngine* ledger = StoreEngine::getInstance();
    // One coin short of the 5000 that the first row tries to take.
    setBalance("coins", 4999);
    setBalance("bomb_bubble", 1);
    // Ids are case-sensitive, so "Coins" is unknown. In the last row 4999 + INT_MAX does not fit
    // an int, and the call must refuse it rather than wrap to a negative balance.
    const struct {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers; the ledger is
        // passed in instead.
        bool (*run)(StoreEngine*);
    } cases[] = {
        {"take more coins than held", [](StoreEngine* l) { return l->takeItem("coins", 5000); }},
        {"take a power-up not held",
         [](StoreEngine* l) { return l->takeItem("rainbow_bubble", 1); }},
        {"give an unknown item", [](StoreEngine* l) { return l->giveItem("lives", 3); }},
        {"take an unknown item", [](StoreEngine* l) { return l->takeItem("Coins", 1); }},
        {"buy a currency", [](StoreEngine* l) { return l->buyItem("gold"); }},
        {"buy an unknown item", [](StoreEngine* l) { return l->buyItem("pie"); }},
        {"give a negative amount", [](StoreEngine* l) { return l->giveItem("coins", -5); }},
        {"pass the int limit", [](StoreEngine* l) { return l->giveItem("coins", INT_MAX); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::LogCapture log;
        EXPECT_FALSE(c.run(ledger));
        EXPECT_TRUE(log.contains(kTag));
        EXPECT_EQ(ledger->getItem("coins"), 4999);
        EXPECT_EQ(ledger->getItem("bomb_bubble"), 1);
        EXPECT_EQ(ledger->getItem("rainbow_bubble"), 0);
        EXPECT_EQ(ledger->getItem("gold"), 0);
    }
    // The same items accept valid changes without a log line: taking the whole balance of 1 is
    // allowed, and 4999 + 1 makes 5000.
    engine::LogCapture log;
    EXPECT_TRUE(ledger->takeItem("bomb_bubble", 1));
    EXPECT_TRUE(ledger->giveItem("coins", 1));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(ledger->getItem("coins"), 5000);
    EXPECT_EQ(ledger->getItem("bomb_bubble"), 0);
}

TEST_F(StoreEngineTest, APurchaseCutShortLeavesBothBalancesAsTheyWere) {
    StoreEngine* ledger = StoreEngine::getInstance();
    setBalance("coins", 12000);
    setBalance("rainbow_bubble", 3);
    // With 12000 coins the price is covered, so the refusal below comes from the hook returning
    // false and not from a lack of coins.
    store::StoreController::setPurchaseStepHook([] { return false; });
    engine::LogCapture log;
    EXPECT_FALSE(ledger->buyItem("rainbow_bubble"));
    EXPECT_TRUE(log.contains(kTag));
    // Reopening the store makes the checks read what was stored, not values left in memory. Coins
    // taken without the power-up, or the reverse, would show here.
    restart();
    EXPECT_EQ(ledger->getItem("coins"), 12000);
    EXPECT_EQ(ledger->getItem("rainbow_bubble"), 3);
}

TEST_F(StoreEngineTest, BalancesFlagsAndCountersSurviveARestart) {
    StoreEngine* ledger = StoreEngine::getInstance();
    ASSERT_TRUE(ledger->giveItem("coins", 23456));
    ASSERT_TRUE(ledger->buyItem("bomb_bubble"));
    ASSERT_TRUE(ledger->giveItem("rainbow_bubble", 3));
    ASSERT_TRUE(ledger->takeItem("coins", 5000));
    ledger->setDecision("isNotFirstTime", true);
    ledger->setCount("overall_score", 987654);
    ledger->setCount("negative", -12);

    // The ledger pointer is used again after this, so restart() must leave the StoreEngine object
    // in place.
    restart();
    // 23456 - 10000 for the purchase - 5000 taken = 8456.
    EXPECT_EQ(ledger->getItem("coins"), 8456);
    EXPECT_EQ(ledger->getItem("bomb_bubble"), 1);
    EXPECT_EQ(ledger->getItem("rainbow_bubble"), 3);
    EXPECT_TRUE(ledger->getDecision("isNotFirstTime"));
    EXPECT_EQ(ledger->getCount("overall_score"), 987654);
    EXPECT_EQ(ledger->getCount("negative"), -12);

    // A false written over a stored true must survive as well; the flag may not stay set from the
    // earlier write.
    ledger->setDecision("isNotFirstTime", false);
    restart();
    EXPECT_FALSE(ledger->getDecision("isNotFirstTime"));
    // Names never stored read as false and zero, with no need to create them first.
    EXPECT_FALSE(ledger->getDecision("neverStored"));
    EXPECT_EQ(ledger->getCount("neverStored"), 0);
}

TEST_F(StoreEngineTest, ScoresReachPlayGamesWidenedWithTheirSign) {
    const struct {
        int score;
        // The int is widened with its sign and then held as unsigned: -1234 becomes 2^64 - 1234,
        // which ends in FB2E with all the upper bits set. Going through a 32-bit unsigned value
        // first would leave the upper half zero.
        uint64_t sent;
    } cases[] = {
        {1234, 1234u},
        {0, 0u},
        {-1, 0xFFFFFFFFFFFFFFFFull},
        {-1234, 0xFFFFFFFFFFFFFB2Eull},
        {INT_MIN, 0xFFFFFFFF80000000ull},
        {INT_MAX, 0x7FFFFFFFull},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        // Drops the row before, so that entry 0 is the request made by this one.
        requests_.clear();
        StoreEngine::getInstance()->submitHighscore(c.score, "CgkIx9a4kPEbEAIQA9");
        ASSERT_EQ(requests_.size(), 1u);
        EXPECT_EQ(requests_[0].operation, "SubmitHighScoreWithLeaderboard");
        EXPECT_EQ(requests_[0].id, "CgkIx9a4kPEbEAIQA9");
        EXPECT_EQ(requests_[0].value, c.sent);
    }
}

TEST_F(StoreEngineTest, LeaderboardAndAchievementCallsAreForwarded) {
    StoreEngine* ledger = StoreEngine::getInstance();
    ledger->showLeaderBoard("CgkIx9a4kPEbEAIQAB");
    ledger->unlockAchievement("CgkIx9a4kPEbEAIQBA");
    ledger->incrementAchievement("CgkIx9a4kPEbEAIQBB", 5);
    ledger->incrementAchievement("CgkIx9a4kPEbEAIQBB", -2);  // refused: would wrap
    ledger->showAchievements();
    const struct {
        const char* operation;
        const char* id;
        uint64_t value;
    } expected[] = {
        {"ShowLeaderboard", "CgkIx9a4kPEbEAIQAB", 0},
        {"UnlockAchievement", "CgkIx9a4kPEbEAIQBA", 0},
        {"IncrementAchievement", "CgkIx9a4kPEbEAIQBB", 5},
        {"ShowAchievements", "", 0},
    };
    // Five calls but four requests: the refused increment must leave no entry. Stopping here on a
    // different count also keeps the loop from reading past the end of expected.
    ASSERT_EQ(requests_.size(), std::size(expected));
    for (size_t i = 0; i < requests_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests_[i].operation, expected[i].operation);
        EXPECT_EQ(requests_[i].id, expected[i].id);
        EXPECT_EQ(requests_[i].value, expected[i].value);
    }
    // Requests are forwarded to the manager without anyone being signed in.
    EXPECT_FALSE(GPGSManager::isSignedIn);
}

}  // namespace
