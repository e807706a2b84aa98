// The initialised store: the catalogue it was given, the index of its item ids, and the
// "store.sqlite" database in the writable directory that holds the balances and the ids of the
// grants already given. One per process,
// made by initialize() after StoreCore::initialize(); balances are reached through
// StoreInventory. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/storage/SqliteDatabase.h"
#include "platform/store/StoreCatalogue.h"

namespace store {

// Further store settings by name. The store knows none yet: each given one is logged and ignored.
using StoreParams = std::map<std::string, std::string>;

class StoreController {
  public:
    // What the store knows of one item id.
    struct ItemInfo {
        bool isGood = false;
        // The good's price; empty for a currency.
        StoreSingleUseGood::Price price;
    };

    // Takes a reference to the catalogue, indexes its currencies and goods and opens the
    // balances. False (logged) when the core has no secret, the catalogue is missing or the
    // database cannot be opened; the store is then uninitialised. A second call replaces the
    // first catalogue.
    static bool initialize(StoreCatalogue* catalogue, const StoreParams& params);
    static bool isInitialized() { return current() != nullptr; }
    // The initialised store, or null.
    static StoreController* current();

    // Closes the database and opens it again from the current writable directory, as the next
    // process would. False when the store is not initialised or the file cannot be opened.
    static bool restart();
    // Forgets the catalogue and closes the database (tests).
    static void shutdown();

    // Test hook: run inside a purchase after the price is taken and before the unit is given.
    // Returning false fails the purchase, which is rolled back. Null removes it.
    static void setPurchaseStepHook(std::function<bool()> hook);

    static std::string fileName() { return "store.sqlite"; }
    // New balance files are copies of one made now (see engine::SqliteDatabase::prepareFreshFile).
    static bool prepareFreshFile();

    // The balances' file under the name "store", for a transaction on another connection that
    // changes balances (StoreInventory::giveItemWithin) together with its own file.
    engine::SqliteDatabase::Attachment attachment() const;

    // Null for an item id that the catalogue does not define.
    const ItemInfo* findItem(const std::string& itemId) const;
    StoreCatalogue* getCatalogue() const { return catalogue_.get(); }
    engine::SqliteDatabase& database() { return database_; }
    bool runPurchaseStepHook() const;

  private:
    StoreController() = default;
    void indexCatalogue();
    bool addItem(const std::string& itemId, const ItemInfo& info);
    bool openDatabase();

    engine::RefPtr<StoreCatalogue> catalogue_;
    std::map<std::string, ItemInfo> items_;
    engine::SqliteDatabase database_;
    std::function<bool()> purchaseStepHook_;
};

}  // namespace store
