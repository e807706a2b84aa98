/*
 * Reads and changes item balances, with every change checked against the catalogue and the int
 * range. Public calls clear the error slot, look the item up through the current controller and
 * then run their changes inside commit, which makes them one transaction. giveItemWithin is the
 * exception: it works inside a transaction its caller has opened. changeBalance is the one place
 * that writes a balance, so gifts, purchases and grants obey the same limits. A change function
 * that returns false makes the whole transaction fail.
 */
#include "platform/store/StoreInventory.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "engine/storage/SqliteDatabase.h"
#include "platform/store/StoreController.h"

namespace store {

namespace {

using Code = StoreError::Code;

// The store and the catalogue entry for itemId, or null with the error filled.
const StoreController::ItemInfo* lookUp(const std::string& itemId, StoreController*& controller,
                                        StoreError& error) {
    controller = StoreController::current();
    if (!controller) {
        error.set(Code::NotInitialized, "the store is not initialised");
        return nullptr;
    }
    const auto* item = controller->findItem(itemId);
    if (!item) error.set(Code::UnknownItem, "unknown item id \"" + itemId + "\"");
    return item;
}

bool readBalance(engine::SqliteDatabase& db, const std::string& itemId, int64_t& balance,
                 StoreError& error) {
    std::optional<std::string> text;
    bool ok = db.execute("SELECT balance FROM balances WHERE item_id = ?", {itemId},
                         [&](const std::vector<engine::SqliteDatabase::Value>& row) {
                             if (!row.empty()) text = row[0];
                         });
    if (!ok) {
        error.set(Code::StorageFailure, "the balance of \"" + itemId + "\" cannot be read");
        return false;
    }
    // An item without a row has a balance of 0, which is not an error; rows appear with the first
    // change. The output is also 0 when the stored text is refused below.
    balance = 0;
    if (!text) return true;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text->c_str(), &end, 10);
    // The whole text must be a number from 0 to INT_MAX. "12x" fails because parsing stops at the
    // x, and 2147483648 fails the range test. Empty text needs its own test, since strtoll returns
    // 0 for it with end at the terminator.
    if (errno != 0 || text->empty() || *end != '\0' || value < 0 || value > INT_MAX) {
        error.set(Code::StorageFailure, "the stored balance of \"" + itemId + "\" is unreadable");
        return false;
    }
    balance = value;
    return true;
}

// Changes one balance by delta inside the caller's transaction.
bool changeBalance(engine::SqliteDatabase& db, const std::string& itemId, int64_t delta,
                   StoreError& error) {
    int64_t balance = 0;
    if (!readBalance(db, itemId, balance, error)) return false;
    // The sum is made in 64 bits, so two values near INT_MAX cannot overflow before the range
    // checks. A balance of 5 with delta -8 gives -3 and is refused as "cannot take 8" from 5.
    int64_t updated = balance + delta;
    if (updated < 0) {
        error.set(Code::InsufficientFunds, "cannot take " + std::to_string(-delta) + " of \"" +
                                               itemId + "\" from a balance of " +
                                               std::to_string(balance));
        return false;
    }
    if (updated > INT_MAX) {
        error.set(Code::Overflow,
                  "the balance of \"" + itemId + "\" would pass " + std::to_string(INT_MAX));
        return false;
    }
    // One statement covers both the first change of an item, which inserts its row, and later
    // ones, which overwrite the balance.
    if (!db.execute("INSERT INTO balances (item_id, balance) VALUES (?, ?) "
                    "ON CONFLICT(item_id) DO UPDATE SET balance = excluded.balance",
                    {itemId, std::to_string(updated)})) {
        error.set(Code::StorageFailure, "the balance of \"" + itemId + "\" cannot be written");
        return false;
    }
    return true;
}

// Runs the changes as one transaction; a failure without a reason of its own is the database's.
void commit(StoreController& controller, const std::function<bool()>& changes,
            const std::string& what, StoreError& error,
            const std::vector<engine::SqliteDatabase::Attachment>& files = {}) {
    if (controller.database().transactionAcross(files, changes)) return;
    // A change function normally fills the error itself. It is still empty when the purchase hook
    // said no or the database failed to begin or commit, and then "what" names the operation in
    // the message.
    if (!error.isSet()) error.set(Code::StorageFailure, what + " did not complete");
}

// A known item and an amount from 0; otherwise the error is filled.
bool canChange(const std::string& itemId, int amount, StoreController*& controller,
               StoreError& error) {
    if (!lookUp(itemId, controller, error)) return false;
    if (amount >= 0) return true;
    error.set(Code::InvalidAmount,
              "negative amount " + std::to_string(amount) + " of \"" + itemId + "\"");
    return false;
}

void changeItem(const std::string& itemId, int amount, int sign, StoreError* slot) {
    StoreError local;
    // Callers may pass no slot; the local one lets the code below test and fill an error either
    // way.
    StoreError& error = slot ? *slot : local;
    error.clear();
    StoreController* controller = nullptr;
    if (!canChange(itemId, amount, controller, error)) return;
    // Zero is tested only after the checks, so an unknown item is still reported, while a valid
    // call with 0 succeeds without opening a transaction.
    if (amount == 0) return;
    auto& db = controller->database();
    commit(
        *controller,
        [&] { return changeBalance(db, itemId, sign * static_cast<int64_t>(amount), error); },
        (sign > 0 ? "giving \"" : "taking \"") + itemId + "\"", error);
}

bool recordGrant(engine::SqliteDatabase& db, const std::string& grantId, bool& alreadyGiven,
                 StoreError& error) {
    std::optional<std::string> found =
        db.queryValue("SELECT grant_id FROM grants WHERE grant_id = ?", {grantId});
    // Both a repeated and a newly recorded grant return true; alreadyGiven tells them apart. False
    // is left for a failed insert, which must undo the transaction.
    alreadyGiven = found.has_value();
    if (alreadyGiven) return true;
    if (db.execute("INSERT INTO grants (grant_id) VALUES (?)", {grantId})) return true;
    error.set(Code::StorageFailure, "the grant \"" + grantId + "\" cannot be recorded");
    return false;
}

}  // namespace

int StoreInventory::getItemBalance(const std::string& itemId, StoreError* slot) {
    StoreError local;
    StoreError& error = slot ? *slot : local;
    error.clear();
    StoreController* controller = nullptr;
    if (!lookUp(itemId, controller, error)) return 0;
    int64_t balance = 0;
    readBalance(controller->database(), itemId, balance, error);
    // The cast loses nothing, because readBalance yields only 0 to INT_MAX; after an error the
    // result is 0.
    return static_cast<int>(balance);
}

void StoreInventory::giveItem(const std::string& itemId, int amount, StoreError* error) {
    changeItem(itemId, amount, +1, error);
}

void StoreInventory::takeItem(const std::string& itemId, int amount, StoreError* error) {
    changeItem(itemId, amount, -1, error);
}

void StoreInventory::buyItem(const std::string& itemId, StoreError* slot) {
    StoreError local;
    StoreError& error = slot ? *slot : local;
    error.clear();
    StoreController* controller = nullptr;
    const auto* item = lookUp(itemId, controller, error);
    if (!item) return;
    if (!item->isGood) {
        error.set(Code::NotAGood, "\"" + itemId + "\" is a currency and cannot be bought");
        return;
    }
    auto& db = controller->database();
    const auto& price = item->price;
    commit(
        *controller,
        [&] {
            // The price is taken first, and && stops at the first failure. With 120 coins and a
            // price of 100, the coins drop to 20 and the good rises by 1; if the good is already
            // at INT_MAX, the Overflow error undoes the payment and the coins are 120 again.
            return changeBalance(db, price.currencyItemId, -static_cast<int64_t>(price.amount),
                                 error) &&
                   controller->runPurchaseStepHook() && changeBalance(db, itemId, 1, error);
        },
        "the purchase of \"" + itemId + "\"", error);
}

void StoreInventory::giveItemWithin(engine::SqliteDatabase& connection, const std::string& itemId,
                                    int amount, StoreError* slot) {
    StoreError local;
    StoreError& error = slot ? *slot : local;
    error.clear();
    StoreController* controller = nullptr;
    if (!canChange(itemId, amount, controller, error)) return;
    // The connection must have the store's file attached, and must have no balances table of its
    // own, since SQLite looks up an unqualified name in the main file first. Nothing is committed
    // or rolled back here: on an error the caller has to abandon its transaction.
    if (amount > 0) changeBalance(connection, itemId, amount, error);
}

void StoreInventory::giveGrant(const std::string& grantId, const Grant& items, bool* alreadyGiven,
                               StoreError* slot,
                               const std::vector<engine::SqliteDatabase::Attachment>& files,
                               const std::function<bool(engine::SqliteDatabase&)>& alongside) {
    StoreError local;
    StoreError& error = slot ? *slot : local;
    error.clear();
    bool given = false;
    if (alreadyGiven) *alreadyGiven = false;
    StoreController* controller = StoreController::current();
    if (!controller) {
        error.set(Code::NotInitialized, "the store is not initialised");
        return;
    }
    // All items are checked before the transaction starts, so one bad entry refuses the whole
    // grant and its id stays unused.
    for (const auto& [itemId, amount] : items)
        if (!canChange(itemId, amount, controller, error)) return;
    auto& db = controller->database();
    commit(
        *controller,
        [&] {
            // The id is recorded in the same transaction as the balances. If a later step fails,
            // the record is undone too and the grant can be tried again; once committed, a repeat
            // stops at the next line and skips both the items and alongside.
            if (!recordGrant(db, grantId, given, error)) return false;
            if (given) return true;
            for (const auto& [itemId, amount] : items)
                if (!changeBalance(db, itemId, amount, error)) return false;
            return !alongside || alongside(db);
        },
        "the grant \"" + grantId + "\"", error, files);
    // An id that was found counts as already given only if the transaction also completed.
    if (alreadyGiven) *alreadyGiven = given && !error.isSet();
}

}  // namespace store
