/*
 * Sets up and tears down the single store object of the process, which joins an index of the
 * catalogue's item ids to the database of balances and grants. Initialising drops any earlier
 * store, indexes currencies and then goods, opens the database, and only then makes the new object
 * visible through current(). The purchase hook lives apart from that object.
 */
#include "platform/store/StoreController.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "platform/store/StoreCore.h"

namespace store {

namespace {
// Balances stay within the int range the store hands out; the check keeps a bad write out.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS balances ("
    " item_id TEXT PRIMARY KEY NOT NULL,"
    " balance INTEGER NOT NULL CHECK (typeof(balance) = 'integer' AND balance >= 0"
    " AND balance <= 2147483647));"
    "CREATE TABLE IF NOT EXISTS grants (grant_id TEXT PRIMARY KEY NOT NULL);";

std::unique_ptr<StoreController>& instanceSlot() {
    static std::unique_ptr<StoreController> instance;
    return instance;
}

// Survives shutdown() so a test can set it before initialising.
std::function<bool()>& hookSlot() {
    static std::function<bool()> hook;
    return hook;
}
}  // namespace

StoreController* StoreController::current() {
    return instanceSlot().get();
}

bool StoreController::initialize(StoreCatalogue* catalogue, const StoreParams& params) {
    // Dropped before the checks, so a failed call leaves no store at all, even if one was running
    // before.
    shutdown();
    if (!StoreCore::isInitialized()) {
        engine::log("StoreController: the store core has no secret; initialise it first");
        return false;
    }
    if (!catalogue) {
        engine::log("StoreController: no catalogue given; the store stays uninitialised");
        return false;
    }
    for (const auto& param : params)
        engine::log("StoreController: unknown store setting \"%s\" ignored", param.first.c_str());

    // Built aside and moved into the slot last: when the database cannot be opened, the object is
    // destroyed here and current() stays null. The constructor is private, which rules out
    // std::make_unique.
    std::unique_ptr<StoreController> controller(new StoreController());
    controller->catalogue_ = catalogue;
    controller->indexCatalogue();
    if (!controller->openDatabase()) return false;
    instanceSlot() = std::move(controller);
    return true;
}

// The catalogue and its index are kept; only the database is reopened.
bool StoreController::restart() {
    StoreController* controller = current();
    if (!controller) return false;
    controller->database_.close();
    return controller->openDatabase();
}

void StoreController::shutdown() {
    instanceSlot().reset();
}

engine::SqliteDatabase::Attachment StoreController::attachment() const {
    return {database_.path(), "store"};
}

void StoreController::setPurchaseStepHook(std::function<bool()> hook) {
    hookSlot() = std::move(hook);
}

// With no hook set the step counts as passed, so purchases go on.
bool StoreController::runPurchaseStepHook() const {
    return !hookSlot() || hookSlot()();
}

// The pointer leads into the map, which is filled only during initialisation, so it holds until
// the store is shut down or initialised again.
const StoreController::ItemInfo* StoreController::findItem(const std::string& itemId) const {
    auto it = items_.find(itemId);
    return it == items_.end() ? nullptr : &it->second;
}

bool StoreController::addItem(const std::string& itemId, const ItemInfo& info) {
    if (itemId.empty()) {
        engine::log("StoreController: catalogue item without an item id ignored");
        return false;
    }
    // emplace leaves an existing entry alone, so a good that reuses a currency's id is refused and
    // the id remains a currency.
    if (!items_.emplace(itemId, info).second) {
        engine::log("StoreController: item id \"%s\" defined twice; the first one is kept",
                    itemId.c_str());
        return false;
    }
    return true;
}

// Currencies first, so that each good's price can be checked against them.
void StoreController::indexCatalogue() {
    for (StoreCurrency* currency : catalogue_->getCurrencies())
        addItem(currency->getItemId(), ItemInfo{});
    for (StoreSingleUseGood* good : catalogue_->getGoods()) {
        const auto& price = good->getPrice();
        const ItemInfo* currency = findItem(price.currencyItemId);
        // A price must name an indexed currency, not another good. An amount of 0 is accepted, -1
        // is not. A refused good never enters the index, so findItem gives null for it.
        if (!currency || currency->isGood || price.amount < 0) {
            engine::log("StoreController: good \"%s\" has no valid price; ignored",
                        good->getItemId().c_str());
            continue;
        }
        addItem(good->getItemId(), ItemInfo{true, price});
    }
}

bool StoreController::prepareFreshFile() {
    // Uses the same schema as openDatabase, so a copied file and a newly created one have the same
    // tables.
    return engine::SqliteDatabase::prepareFreshFile(kSchema);
}

bool StoreController::openDatabase() {
    // The directory is asked for on each call, which lets restart() follow a changed writable
    // path. It is created first because SQLite makes a missing file but not a missing folder.
    std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::createDirectory(dir);
    if (!database_.open(dir + fileName(), kSchema)) {
        engine::log("StoreController: balances cannot be stored in %s", dir.c_str());
        return false;
    }
    return true;
}

}  // namespace store
