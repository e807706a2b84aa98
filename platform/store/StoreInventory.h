// Balances of the store's items by item id: read, give, take and buy one good at its catalogue
// price. Every balance starts at 0 and lives in the store's database, so it survives the process.
// Each change is one database transaction: an operation either completes or, with its error slot
// filled, leaves every balance as it was, also when the process dies half-way. Unknown item ids
// are errors, never new balances. Requires StoreController::initialize(); main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/SqliteDatabase.h"
#include "platform/store/StoreError.h"

namespace store {

class StoreInventory {
  public:
    // The balance, 0 for an item never given; 0 with the error filled when it cannot be read.
    static int getItemBalance(const std::string& itemId, StoreError* error);
    // Adds amount (>= 0) units; an error when the balance would pass the int range.
    static void giveItem(const std::string& itemId, int amount, StoreError* error);
    // Takes amount (>= 0) units; taking more than the balance is an error.
    static void takeItem(const std::string& itemId, int amount, StoreError* error);
    // Buys one unit of a good: takes its price from the price's currency and gives the unit.
    // Without the full price in that currency nothing changes and the error is filled.
    static void buyItem(const std::string& itemId, StoreError* error);

    // giveItem as one step of a transaction already open on another connection, to which the
    // store's file is attached (StoreController::attachment): it commits or rolls back with that
    // transaction. The error is filled when the step fails; the caller then rolls back.
    static void giveItemWithin(engine::SqliteDatabase& connection, const std::string& itemId,
                               int amount, StoreError* error);

    // What one grant gives: (item id, amount >= 0) pairs.
    using Grant = std::vector<std::pair<std::string, int>>;
    // Gives a grant once per store: the balances and the grant's id are one transaction, and a
    // grant id already recorded gives nothing (alreadyGiven is set; no error). alongside, when
    // given, runs inside that transaction on the store's connection, with the files attached to
    // it; its false rolls everything back, with a StorageFailure error.
    static void giveGrant(const std::string& grantId, const Grant& items, bool* alreadyGiven,
                          StoreError* error,
                          const std::vector<engine::SqliteDatabase::Attachment>& files = {},
                          const std::function<bool(engine::SqliteDatabase&)>& alongside = {});
};

}  // namespace store
