/*
 * Compares how the three stores were found when they were opened and collects the names of those
 * that came up missing or empty although another still holds rows. run() builds a table of the
 * stores, takes the first one with data as the witness, and files each lost store in one list kept
 * for the life of the process. lostStores() hands out that same list by reference, so a later
 * run() or reset() changes what its caller sees.
 */
#include "shell/SavedDataCheck.h"

#include "engine/base/Log.h"
#include "engine/storage/SqliteDatabase.h"
#include "engine/storage/UserDefault.h"
#include "platform/levels/LevelProgress.h"
#include "platform/store/StoreController.h"

namespace {

// Built on first use, so it does not depend on the order in which other statics are set up.
std::vector<std::string>& lost() {
    static std::vector<std::string> files;
    return files;
}

struct Store {
    std::string name;
    engine::SqliteDatabase* database;  // null when the store is not open
};

bool isLost(const Store& store) {
    using Found = engine::SqliteDatabase::Found;
    return store.database &&
           (store.database->found() == Found::NOTHING || store.database->found() == Found::EMPTY);
}

// Data from an earlier run: the store was there when opened and holds rows.
bool heldData(const Store& store) {
    return store.database && store.database->found() == engine::SqliteDatabase::Found::DATA &&
           store.database->holdsData();
}

}  // namespace

void SavedDataCheck::run() {
    reset();
    store::StoreController* balances = store::StoreController::current();
    progression::LevelProgress* progress = progression::LevelProgress::getInstance();
    const Store stores[] = {
        {engine::UserDefault::fileName(), &engine::UserDefault::getInstance()->database()},
        {store::StoreController::fileName(), balances ? &balances->database() : nullptr},
        {progression::LevelProgress::fileName(),
         progress->store().isOpen() ? &progress->store().database() : nullptr},
    };
    // With the settings missing and the balances holding rows, the balances become the witness and
    // the settings are reported.
    std::string witness;
    for (const Store& store : stores)
        if (witness.empty() && heldData(store)) witness = store.name;
    if (witness.empty()) return;  // a new player, or nothing to compare with
    for (const Store& store : stores) {
        if (!isLost(store)) continue;
        const bool empty = store.database->found() == engine::SqliteDatabase::Found::EMPTY;
        engine::log("SavedDataCheck: %s was %s although %s holds the player's data; it starts anew",
                    store.name.c_str(), empty ? "empty (kept aside)" : "missing", witness.c_str());
        lost().push_back(store.name);
    }
}

const std::vector<std::string>& SavedDataCheck::lostStores() {
    return lost();
}

void SavedDataCheck::reset() {
    lost().clear();
}
