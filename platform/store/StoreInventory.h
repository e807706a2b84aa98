// Balances of the store's items by item id: read, give, take and buy one good at its catalogue
// price. Every balance starts at 0 and lives in the store's database, so it survives the process.
// Each change is one database transaction: an operation either completes or, with its error slot
// filled, leaves every balance as it was, also when the process dies half-way. Unknown item ids
// are errors, never new balances. Requires StoreController::initialize(); main thread only.
#pragma once

#include <string>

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
};

}  // namespace store
