// The game's catalogue as the store package sees it: exactly the four item ids, the power-up
// prices, and the references the catalogue holds.
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreInventory.h"

namespace {

// The fixture tests read the catalogue back through the running store, by id, by list or by
// purchase, so they check what the controller holds and not the asset class alone. Each starts in
// an empty directory with the package initialised anew. The last test stands outside the fixture
// and counts live references around its own start and shutdown.
class VorlixSampleAssetsTest : public StoreFixture {};

TEST_F(VorlixSampleAssetsTest, TheStoreKnowsExactlyTheGamesFourItems) {
    auto* controller = store::StoreController::current();
    const struct {
        const char* itemId;
        bool isGood;
    } cases[] = {
        {"coins", false},
        {"gold", false},
        {"rainbow_bubble", true},
        {"bomb_bubble", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.itemId);
        const auto* item = controller->findItem(c.itemId);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->isGood, c.isGood);
        if (c.isGood) {
            EXPECT_EQ(item->price.currencyItemId, "coins");
            EXPECT_EQ(item->price.amount, 10000);
        }
    }
    // Items are found by id alone, so display names and the category's name must find nothing.
    for (const char* name : {"Coins", "Gems", "Rainbow_Bubble", "Bomb_Bubble", "Power Ups"})
        EXPECT_EQ(controller->findItem(name), nullptr) << name;
}

TEST_F(VorlixSampleAssetsTest, ListsKeepTheirOrderAndTheCategoryNamesTheGoods) {
    auto* catalogue = store::StoreController::current()->getCatalogue();
    EXPECT_EQ(catalogue->getVersion(), 0);
    ASSERT_EQ(catalogue->getCurrencies().size(), 2u);
    EXPECT_EQ(catalogue->getCurrencies().at(0)->getItemId(), "coins");
    EXPECT_EQ(catalogue->getCurrencies().at(1)->getItemId(), "gold");
    ASSERT_EQ(catalogue->getGoods().size(), 2u);
    EXPECT_EQ(catalogue->getGoods().at(0)->getItemId(), "rainbow_bubble");
    EXPECT_EQ(catalogue->getGoods().at(1)->getItemId(), "bomb_bubble");
    ASSERT_EQ(catalogue->getCategories().size(), 1u);
    const auto* category = catalogue->getCategories().at(0);
    EXPECT_EQ(category->getName(), "Power Ups");
    // The category refers to its goods by getName(), not by item id, and in the same order;
    // renaming or moving a good means changing the category too.
    std::vector<std::string> names;
    for (auto* good : catalogue->getGoods()) names.push_back(good->getName());
    EXPECT_EQ(category->getGoodNames(), names);
}

TEST_F(VorlixSampleAssetsTest, BuyingEitherGoodCostsTenThousandCoinsForOneUnit) {
    store::StoreError error;
    // This pays for exactly two purchases: 20000 - 2 * 10000 leaves the 0 checked at the end.
    store::StoreInventory::giveItem("coins", 20000, &error);
    ASSERT_FALSE(error.isSet());
    for (const char* good : {"rainbow_bubble", "bomb_bubble"}) {
        store::StoreInventory::buyItem(good, &error);
        EXPECT_FALSE(error.isSet()) << good;
        EXPECT_EQ(store::StoreInventory::getItemBalance(good, &error), 1) << good;
    }
    EXPECT_EQ(store::StoreInventory::getItemBalance("coins", &error), 0);
}

TEST(VorlixSampleAssetsRefs, TheStoreKeepsTheCatalogueAliveAndItsListsAreReleasedWithIt) {
    TempWritableDir dir;
    // Objects still waiting in the pool from earlier tests would be counted in the baseline and
    // die later, so they go first.
    engine::AutoreleasePool::getInstance()->clear();
    long before = engine::Ref::liveCount();
    ASSERT_TRUE(store::StoreCore::initialize("AnotherSecretOnlyForThisTestOfReferences"));
    VorlixSampleAssets* assets = VorlixSampleAssets::create();
    ASSERT_TRUE(store::StoreController::initialize(assets, store::StoreParams{}));
    // Once the pool has let go, the controller's reference is the only one left, and it alone
    // keeps the raw pointer usable below.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(assets->getReferenceCount(), 1u);
    EXPECT_EQ(assets->getGoods().at(0)->getReferenceCount(), 1u);
    store::StoreController::shutdown();
    store::StoreCore::reset();
    EXPECT_EQ(engine::Ref::liveCount(), before);
}

}  // namespace
