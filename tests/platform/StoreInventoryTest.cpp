// The store package on its own, with a small catalogue of its own: balances, give and take,
// purchases that are all or nothing (also when the process dies half-way), and persistence across
// a restart of the package.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "TempWritableDir.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/storage/SqliteDatabase.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"
#include "platform/store/StoreInventory.h"

using namespace store;
using Code = StoreError::Code;

namespace {

// Most tests run on a fixture that starts the core with this secret, then the controller with a
// small catalogue, over a balance file in a temporary folder. Changes go through StoreInventory,
// and what it reports is checked together with the balances left behind. Core and controller are
// shared by the whole process, so they are started in that order and taken down in reverse.
// Shutting the controller down and starting it again on the same folder shows what really reached
// the file.
const char* const kSecret = "PlainTestSecretWithEnoughLettersInsideIt";

// Two currencies, goods priced in each, and entries the store must refuse.
class TestCatalogue : public StoreCatalogue {
  public:
    // The caller gets an autoreleased object: unless something retains it, such as the controller,
    // it dies when the pool is next cleared.
    static TestCatalogue* create() {
        auto* catalogue = new TestCatalogue();
        catalogue->autorelease();
        return catalogue;
    }
    int getVersion() override { return 3; }
    const engine::RefVector<StoreCurrency>& getCurrencies() override { return currencies_; }
    const engine::RefVector<StoreSingleUseGood>& getGoods() override { return goods_; }
    const engine::RefVector<StoreCategory>& getCategories() override { return categories_; }

  private:
    TestCatalogue() {
        currencies_.pushBack(StoreCurrency::create("Coins", "", "coins"));
        currencies_.pushBack(StoreCurrency::create("Gems", "", "gems"));
        // Repeats the id "coins", and the entry after it has an empty id; neither may become a
        // currency of its own.
        currencies_.pushBack(StoreCurrency::create("Again", "", "coins"));
        currencies_.pushBack(StoreCurrency::create("Nameless", "", ""));
        goods_.pushBack(StoreSingleUseGood::create("Pie", "", "pie", {"coins", 30}));
        goods_.pushBack(StoreSingleUseGood::create("Cake", "", "cake", {"gems", 5}));
        // This good and the next two have prices the store must refuse: a currency that is not
        // defined, a negative amount, and another good in place of a currency.
        goods_.pushBack(StoreSingleUseGood::create("Star", "", "star", {"stars", 1}));
        goods_.pushBack(StoreSingleUseGood::create("Gift", "", "gift", {"coins", -1}));
        goods_.pushBack(StoreSingleUseGood::create("Nested", "", "nested", {"pie", 1}));
    }
    engine::RefVector<StoreCurrency> currencies_;
    engine::RefVector<StoreSingleUseGood> goods_;
    engine::RefVector<StoreCategory> categories_;
};

// Gives each test a running store with no balances. The folder is a member, so it is still there
// when TearDown closes the store and goes away only afterwards.
class StoreInventoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        // The controller refuses to start without the core, so the core comes first.
        ASSERT_TRUE(StoreCore::initialize(kSecret));
        ASSERT_TRUE(initializeStore());
    }
    void TearDown() override {
        // The hook is static and may hold references to a finished test's locals, so it must not
        // survive into the next test.
        StoreController::setPurchaseStepHook(nullptr);
        StoreController::shutdown();
        StoreCore::reset();
        // Comes last, to free the catalogues that tests created and that the controller no longer
        // holds.
        engine::AutoreleasePool::getInstance()->clear();
    }

    // Builds a new catalogue on every call, so a restart through here shares nothing with the
    // previous run but the file.
    static bool initializeStore() {
        return StoreController::initialize(TestCatalogue::create(), StoreParams{});
    }
    // Fails the test if the read reports an error, so that a 0 returned for a failure is not taken
    // for an empty balance. Use it only for items that must be readable.
    static int balance(const std::string& itemId) {
        StoreError error;
        int value = StoreInventory::getItemBalance(itemId, &error);
        EXPECT_FALSE(error.isSet()) << error.getMessage();
        return value;
    }
    // Like take and buy below, starts from a fresh error and returns its code, which is Code::None
    // on success.
    static Code give(const std::string& itemId, int amount) {
        StoreError error;
        StoreInventory::giveItem(itemId, amount, &error);
        return error.getCode();
    }
    static Code take(const std::string& itemId, int amount) {
        StoreError error;
        StoreInventory::takeItem(itemId, amount, &error);
        return error.getCode();
    }
    static Code buy(const std::string& itemId) {
        StoreError error;
        StoreInventory::buyItem(itemId, &error);
        return error.getCode();
    }
    static int storedRows() {
        auto count =
            StoreController::current()->database().queryValue("SELECT COUNT(*) FROM balances");
        // -1 means the query gave no result, which keeps a failed count apart from an empty table.
        return count ? std::stoi(*count) : -1;
    }

    TempWritableDir dir_;
};

// An item that is in the catalogue but was never given reads as zero without an error.
TEST_F(StoreInventoryTest, BalancesStartAtZero) {
    for (const char* itemId : {"coins", "gems", "pie", "cake"}) EXPECT_EQ(balance(itemId), 0);
}

TEST_F(StoreInventoryTest, UnknownItemIdsAreErrorsAndNeverBecomeBalances) {
    // Ids the catalogue refused (unknown currency, negative price, good as price, empty, twice)
    // are as unknown as an id never defined.
    for (const char* itemId : {"ruby", "star", "gift", "nested", "", "Coins"}) {
        // "Coins" is in the list because ids are case-sensitive: only "coins" exists.
        SCOPED_TRACE(itemId);
        StoreError error;
        EXPECT_EQ(StoreInventory::getItemBalance(itemId, &error), 0);
        EXPECT_EQ(error.getCode(), Code::UnknownItem);
        EXPECT_EQ(give(itemId, 5), Code::UnknownItem);
        // Taking 0 could not fail for lack of funds, so the error must come from the id itself.
        EXPECT_EQ(take(itemId, 0), Code::UnknownItem);
        EXPECT_EQ(buy(itemId), Code::UnknownItem);
    }
    // The refused gives must not have left a row behind either.
    EXPECT_EQ(storedRows(), 0);
}

// Each case starts from a "coins" balance, applies one change and expects a result and a balance.
struct ChangeCase {
    const char* name;
    int start;
    bool isGive;
    int amount;
    Code expected;
    int balanceAfter;
};

TEST_F(StoreInventoryTest, GiveAndTakeChangeTheBalanceOrNothing) {
    // The limits are tried on both sides. From 7, taking 7 leaves 0 but taking 8 is refused and
    // leaves 7. From INT_MAX - 1, giving 1 just fits while giving 2 would pass the int range, so
    // the balance stays at INT_MAX - 1.
    const ChangeCase cases[] = {
        {"give adds", 7, true, 5, Code::None, 12},
        {"take subtracts", 7, false, 5, Code::None, 2},
        {"take the whole balance", 7, false, 7, Code::None, 0},
        {"take one more than the balance", 7, false, 8, Code::InsufficientFunds, 7},
        {"take from nothing", 0, false, 1, Code::InsufficientFunds, 0},
        {"give a negative amount", 7, true, -3, Code::InvalidAmount, 7},
        {"take a negative amount", 7, false, -3, Code::InvalidAmount, 7},
        {"give nothing", 7, true, 0, Code::None, 7},
        {"give up to the int limit", INT_MAX - 1, true, 1, Code::None, INT_MAX},
        {"give past the int limit", INT_MAX - 1, true, 2, Code::Overflow, INT_MAX - 1},
        {"take INT_MAX from less", 10, false, INT_MAX, Code::InsufficientFunds, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int current = balance("coins");
        if (current > 0) {
            // Empties what the previous case left, so that the give below sets the balance to
            // exactly c.start.
            ASSERT_EQ(take("coins", current), Code::None);
        }
        ASSERT_EQ(give("coins", c.start), Code::None);
        EXPECT_EQ(c.isGive ? give("coins", c.amount) : take("coins", c.amount), c.expected);
        EXPECT_EQ(balance("coins"), c.balanceAfter);
        // A change to one item must not spill over to another.
        EXPECT_EQ(balance("gems"), 0);
    }
}

// Buying a "pie" (30 "coins") from a given "coins" balance.
struct BuyCase {
    int coins;
    Code expected;
    int coinsAfter;
    int piesAfter;
};

TEST_F(StoreInventoryTest, BuyingTakesThePriceOnlyWhenItIsThere) {
    // The price is 30, so 29 is one short, 30 leaves nothing and 31 leaves one.
    const BuyCase cases[] = {
        {0, Code::InsufficientFunds, 0, 0},
        {29, Code::InsufficientFunds, 29, 0},
        {30, Code::None, 0, 1},
        {31, Code::None, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coins);
        // Closes the database before its file is deleted. Deleting it clears the pies of earlier
        // cases along with the coins, so piesAfter is an absolute count.
        StoreController::shutdown();
        std::filesystem::remove(dir_.path() + "/" + StoreController::fileName());
        ASSERT_TRUE(initializeStore());
        ASSERT_EQ(give("coins", c.coins), Code::None);
        EXPECT_EQ(buy("pie"), c.expected);
        EXPECT_EQ(balance("coins"), c.coinsAfter);
        EXPECT_EQ(balance("pie"), c.piesAfter);
        EXPECT_EQ(balance("gems"), 0);
    }
}

TEST_F(StoreInventoryTest, EachGoodIsPaidInItsOwnCurrency) {
    ASSERT_EQ(give("coins", 100), Code::None);
    // A cake costs 5 gems, so 100 coins do not help, and the later purchase must leave them alone.
    EXPECT_EQ(buy("cake"), Code::InsufficientFunds);
    ASSERT_EQ(give("gems", 5), Code::None);
    EXPECT_EQ(buy("cake"), Code::None);
    EXPECT_EQ(balance("coins"), 100);
    EXPECT_EQ(balance("gems"), 0);
    EXPECT_EQ(balance("cake"), 1);
}

TEST_F(StoreInventoryTest, CurrenciesCannotBeBought) {
    ASSERT_EQ(give("coins", 100), Code::None);
    // "coins" is a known id, so the answer is NotAGood and not UnknownItem.
    EXPECT_EQ(buy("coins"), Code::NotAGood);
    EXPECT_EQ(balance("coins"), 100);
}

TEST_F(StoreInventoryTest, AGoodsBalanceCannotPassTheIntLimitThroughAPurchase) {
    ASSERT_EQ(give("coins", 30), Code::None);
    ASSERT_EQ(give("pie", INT_MAX), Code::None);
    // The 30 coins cover the price, so the refusal can only come from the pie count, which would
    // become INT_MAX + 1. The coins must still be there afterwards.
    EXPECT_EQ(buy("pie"), Code::Overflow);
    EXPECT_EQ(balance("coins"), 30);
    EXPECT_EQ(balance("pie"), INT_MAX);
}

TEST_F(StoreInventoryTest, APurchaseFailingAfterThePriceIsTakenChangesNothing) {
    ASSERT_EQ(give("coins", 50), Code::None);
    ASSERT_EQ(give("pie", 2), Code::None);
    // No balance can be -1, so the value also shows whether the hook ran at all.
    int coinsSeenMidway = -1;
    StoreController::setPurchaseStepHook([&] {
        // Read from inside the unfinished purchase, where the price is already gone: 50 - 30 = 20.
        // Returning false then makes the purchase fail.
        coinsSeenMidway = balance("coins");
        return false;
    });
    StoreError error;
    StoreInventory::buyItem("pie", &error);
    EXPECT_TRUE(error.isSet());
    EXPECT_EQ(coinsSeenMidway, 20) << "the hook must run after the price was taken";
    EXPECT_EQ(balance("coins"), 50);
    EXPECT_EQ(balance("pie"), 2);
    // Reads the balances again after a restart, to show that the stored values were left alone too
    // and not just those seen by the running store.
    ASSERT_TRUE(StoreController::restart());
    EXPECT_EQ(balance("coins"), 50);
    EXPECT_EQ(balance("pie"), 2);

    // The store is still usable afterwards.
    StoreController::setPurchaseStepHook(nullptr);
    EXPECT_EQ(buy("pie"), Code::None);
    EXPECT_EQ(balance("coins"), 20);
    EXPECT_EQ(balance("pie"), 3);
}

TEST_F(StoreInventoryTest, AProcessKilledHalfWayThroughAPurchaseLosesNothing) {
    // The fast style forks right here, so the child goes on with this test's folder and the
    // balances already stored in it.
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_EQ(give("coins", 45), Code::None);
    ASSERT_EQ(give("pie", 1), Code::None);
    StoreController::shutdown();  // the dying process opens its own connection

    // Exit code 7 proves that the child died inside the hook, between taking the price and
    // finishing the purchase. If the hook were never reached, the child would end with 0 and the
    // check would fail.
    EXPECT_EXIT(
        {
            initializeStore();
            StoreController::setPurchaseStepHook([] {
                _exit(7);  // no clean-up, no rollback: like a kill
                return true;
            });
            StoreError error;
            StoreInventory::buyItem("pie", &error);
            _exit(0);
        },
        ::testing::ExitedWithCode(7), "");

    // Opens the file the dead child left behind. SQLite drops a transaction that was never
    // committed, so the price of 30 is back: 45 coins and 1 pie, and the purchase can be made
    // again.
    ASSERT_TRUE(initializeStore());
    EXPECT_EQ(balance("coins"), 45);
    EXPECT_EQ(balance("pie"), 1);
    EXPECT_EQ(buy("pie"), Code::None);
    EXPECT_EQ(balance("coins"), 15);
    EXPECT_EQ(balance("pie"), 2);
}

TEST_F(StoreInventoryTest, BalancesSurviveARestartOfThePackage) {
    ASSERT_EQ(give("coins", 75), Code::None);
    ASSERT_EQ(buy("pie"), Code::None);
    ASSERT_EQ(give("gems", 3), Code::None);

    // 75 coins less one pie at 30 leaves 45, which both kinds of restart below must find again.
    ASSERT_TRUE(StoreController::restart());
    EXPECT_EQ(balance("coins"), 45);
    EXPECT_EQ(balance("pie"), 1);
    EXPECT_EQ(balance("gems"), 3);

    // A whole new start: core, catalogue and database made again.
    StoreController::shutdown();
    StoreCore::reset();
    // Frees the first catalogue, so the second start cannot lean on objects of the first; only the
    // folder carries over.
    engine::AutoreleasePool::getInstance()->clear();
    ASSERT_TRUE(StoreCore::initialize(kSecret));
    ASSERT_TRUE(initializeStore());
    EXPECT_EQ(balance("coins"), 45);
    EXPECT_EQ(balance("pie"), 1);
    EXPECT_EQ(balance("gems"), 3);
}

// A stored balance is read whole or not at all: in a file whose table does not check its values
// (one written by hand or by another program), trailing text, a sign or a value past the int
// range is an unreadable balance, never its leading digits; a give on it is refused and leaves
// the stored value as it was.
TEST_F(StoreInventoryTest, AStoredBalanceWithTrailingTextIsUnreadable) {
    struct Case {
        const char* stored;
        bool readable;
    };
    // 2147483647 is INT_MAX and must be readable; 2147483648 is one more and must not be cut to
    // fit. "-3" is a proper number, but a balance is never negative.
    const Case cases[] = {{"12", true}, {"12x", false},       {"x12", false},       {"-3", false},
                          {"", false},  {"2147483647", true}, {"2147483648", false}};
    const std::string file = dir_.path() + "/" + StoreController::fileName();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.stored + "\"");
        StoreController::shutdown();
        std::filesystem::remove(file);
        {
            // Lives in its own block so that this connection is closed before the store opens the
            // same file. The balance column has no type, so SQLite keeps the bound text as it is
            // instead of turning it into a number.
            engine::SqliteDatabase unchecked;
            ASSERT_TRUE(unchecked.open(
                file, "CREATE TABLE balances (item_id TEXT PRIMARY KEY NOT NULL, balance);"));
            ASSERT_TRUE(unchecked.execute("INSERT INTO balances VALUES ('coins', ?)",
                                          {std::string(c.stored)}));
        }
        ASSERT_TRUE(initializeStore());
        auto& db = StoreController::current()->database();
        const std::optional<std::string> before =
            db.queryValue("SELECT balance FROM balances WHERE item_id = 'coins'");
        // Makes sure the store started on the prepared row and did not replace or convert it;
        // otherwise the checks below would test something else.
        ASSERT_EQ(before, std::optional<std::string>(c.stored));
        StoreError error;
        const int read = StoreInventory::getItemBalance("coins", &error);
        EXPECT_EQ(error.isSet(), !c.readable);
        if (c.readable) {
            // Turning the number back into text shows that the whole stored string was used.
            EXPECT_EQ(std::to_string(read), c.stored);
            continue;
        }
        EXPECT_EQ(read, 0);
        EXPECT_EQ(error.getCode(), Code::StorageFailure);
        // A give has to read the old balance first. Treating an unreadable one as 0 would
        // overwrite it with 1, so the give must fail and the stored text stay.
        EXPECT_EQ(give("coins", 1), Code::StorageFailure);
        EXPECT_EQ(db.queryValue("SELECT balance FROM balances WHERE item_id = 'coins'"), before);
    }
}

TEST_F(StoreInventoryTest, ADamagedBalanceFileIsSetAsideAndTheStoreStartsEmpty) {
    ASSERT_EQ(give("coins", 10), Code::None);
    StoreController::shutdown();
    std::string file = dir_.path() + "/" + StoreController::fileName();
    // Written only after the shutdown, so that no open connection is using the file being
    // overwritten.
    ASSERT_TRUE(engine::FileUtils::writeStringToFile("not a database at all", file));
    ASSERT_TRUE(initializeStore());
    EXPECT_EQ(balance("coins"), 0);
    // The new file must take changes as well, not just read as empty.
    EXPECT_EQ(give("coins", 4), Code::None);
    EXPECT_EQ(balance("coins"), 4);
    // The damaged file is kept under a new name, so its content is not lost.
    EXPECT_TRUE(std::filesystem::exists(file + ".corrupt"));
}

// Uses no fixture, since the fixture would start the core. The reset makes sure that no core from
// elsewhere is running.
TEST(StoreStartUp, TheStoreNeedsTheCoreSecretFirst) {
    TempWritableDir dir;
    StoreCore::reset();
    engine::LogCapture log;
    EXPECT_FALSE(StoreCore::initialize(""));
    EXPECT_FALSE(StoreController::initialize(TestCatalogue::create(), StoreParams{}));
    EXPECT_FALSE(StoreController::isInitialized());
    StoreError error;
    // Without a store, a read returns 0 and only the error tells this apart from an empty balance.
    EXPECT_EQ(StoreInventory::getItemBalance("coins", &error), 0);
    EXPECT_EQ(error.getCode(), Code::NotInitialized);
    StoreInventory::giveItem("coins", 1, &error);
    EXPECT_EQ(error.getCode(), Code::NotInitialized);
    StoreInventory::buyItem("pie", &error);
    EXPECT_EQ(error.getCode(), Code::NotInitialized);
    EXPECT_FALSE(StoreController::initialize(nullptr, StoreParams{}));
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(StoreStartUp, TheSecretNeverReachesTheLog) {
    TempWritableDir dir;
    engine::LogCapture log;
    ASSERT_TRUE(StoreCore::initialize(kSecret));
    ASSERT_TRUE(
        StoreController::initialize(TestCatalogue::create(), StoreParams{{"verbose", kSecret}}));
    StoreError error;
    // There are no coins to take, so this yields a real error for logException to write.
    StoreInventory::takeItem("coins", 1, &error);
    StoreError::logException("tag", error);
    StoreCore::initialize("");
    StoreController::shutdown();
    StoreCore::reset();
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_TRUE(log.contains("verbose")) << "the unknown setting is named";
    EXPECT_TRUE(log.contains("tag: "));
    EXPECT_FALSE(log.contains(kSecret));
}

TEST(StoreStartUp, TheStoreHoldsItsCatalogueUntilShutDown) {
    TempWritableDir dir;
    // Counts the live objects before any are made, so that the last check notices every catalogue,
    // currency or good left over.
    long before = engine::Ref::liveCount();
    ASSERT_TRUE(StoreCore::initialize(kSecret));
    TestCatalogue* catalogue = TestCatalogue::create();
    ASSERT_TRUE(StoreController::initialize(catalogue, StoreParams{}));
    engine::AutoreleasePool::getInstance()->clear();
    // Clearing the pool drops the reference from create, so the one left is the controller's. The
    // raw pointer is valid only until the shutdown below.
    EXPECT_EQ(catalogue->getReferenceCount(), 1u);
    EXPECT_EQ(StoreController::current()->getCatalogue()->getVersion(), 3);
    StoreController::shutdown();
    StoreCore::reset();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

}  // namespace

namespace {

// A grant gives all its items once; a bad item, an overflow or a failed step alongside gives
// nothing and records nothing, so the same grant can be given later.
TEST_F(StoreInventoryTest, AGrantIsWholeAndGivenOnce) {
    struct Case {
        const char* what;
        StoreInventory::Grant items;
        // What the step run alongside the grant returns; false must undo the whole grant.
        bool alongsideSucceeds;
        Code code;
    };
    // Each list begins with 5 coins that could be given, so a grant applied item by item would
    // leave them behind. In the overflow case gems appear twice: INT_MAX fits on its own, and the
    // extra 1 goes past the limit.
    const Case failing[] = {
        {"unknown item", {{"coins", 5}, {"nothing", 1}}, true, Code::UnknownItem},
        {"negative amount", {{"coins", 5}, {"gems", -1}}, true, Code::InvalidAmount},
        {"overflow", {{"coins", 5}, {"gems", INT_MAX}, {"gems", 1}}, true, Code::Overflow},
        {"alongside fails", {{"coins", 5}, {"gems", 2}}, false, Code::StorageFailure},
    };
    for (const Case& c : failing) {
        SCOPED_TRACE(c.what);
        StoreError error;
        // Starts as true so that a failing grant has to set it to false itself.
        bool already = true;
        // The name "welcome" is also used by the loop below: had a failure been recorded, the
        // first pass there would report the grant as already given.
        StoreInventory::giveGrant("welcome", c.items, &already, &error, {},
                                  [&](engine::SqliteDatabase&) { return c.alongsideSucceeds; });
        EXPECT_EQ(error.getCode(), c.code);
        EXPECT_FALSE(already);
        EXPECT_EQ(balance("coins"), 0);
        EXPECT_EQ(balance("gems"), 0);
    }
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        StoreError error;
        bool already = false;
        StoreInventory::giveGrant("welcome", {{"coins", 5}, {"gems", 2}}, &already, &error);
        EXPECT_FALSE(error.isSet()) << error.getMessage();
        // The second pass is not an error: it reports the grant as already given and leaves 5
        // coins and 2 gems, not 10 and 4.
        EXPECT_EQ(already, time == 2);
        EXPECT_EQ(balance("coins"), 5);
        EXPECT_EQ(balance("gems"), 2);
    }
}

// A file that cannot be attached leaves everything as it was.
TEST_F(StoreInventoryTest, AGrantAcrossAFileThatCannotBeAttachedGivesNothing) {
    // The first entry has a usable name but a path in a folder that does not exist; the second has
    // a usable path but a name with spaces.
    const std::vector<engine::SqliteDatabase::Attachment> bad[] = {
        {{dir_.file("no/such/dir/other.sqlite"), "other"}},
        {{dir_.file("other.sqlite"), "Not A Name"}},
    };
    for (const auto& files : bad) {
        StoreError error;
        bool already = false;
        StoreInventory::giveGrant("welcome", {{"coins", 5}}, &already, &error, files);
        EXPECT_TRUE(error.isSet());
        // The coins belong to the store's own file, yet they must not be given when another file
        // of the same grant fails.
        EXPECT_EQ(balance("coins"), 0);
    }
}

}  // namespace
