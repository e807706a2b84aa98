/*
 * Passes the screens' requests on to the store inventory, the settings store and the Play Games
 * services, turning store errors into a logged true or false. The two larger methods bind several
 * writes into one commit: completeLevelGiving joins gifts with the end of a level attempt, and
 * giveOnce joins gifts with the setting that marks them as given. Both report success only when
 * the gifts were really stored by this call.
 */
#include "economy/StoreEngine.h"

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/storage/SqliteDatabase.h"
#include "engine/storage/UserDefault.h"
#include "online/GPGSManager.h"
#include "platform/levels/Level.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreError.h"
#include "platform/store/StoreInventory.h"

using store::StoreError;
using store::StoreInventory;

namespace {
// The same tag for every store operation, whatever screen asked.
const char* const kStoreErrorTag = "StoreScene::getItemBalance";

bool succeeded(const StoreError& error) {
    if (!error.isSet()) return true;
    StoreError::logException(kStoreErrorTag, error);
    return false;
}
// Gives the items as steps of a transaction open on db. An item the store refuses (an unknown
// id, a balance that would pass its limit) is logged and named in refused, and the items after it
// are still given; false when the storage itself failed, which rolls the transaction back.
bool giveWithin(engine::SqliteDatabase& db, const StoreEngine::Items& gifts,
                std::vector<std::string>& refused) {
    refused.clear();
    for (const auto& [itemId, amount] : gifts) {
        // A fresh error for each item, so one refusal is not read again as the next item's result.
        StoreError error;
        StoreInventory::giveItemWithin(db, itemId, amount, &error);
        if (!error.isSet()) continue;
        StoreError::logException(kStoreErrorTag, error);
        // Only a storage failure gives up the whole transaction. With three gifts of which the
        // second has an unknown id, the first and third are still given and refused holds the
        // second.
        if (error.getCode() == StoreError::Code::StorageFailure) return false;
        refused.push_back(itemId);
    }
    return true;
}
}  // namespace

StoreEngine* StoreEngine::getInstance() {
    // Never deleted, so no destructor runs at exit while other code might still use it.
    static StoreEngine* instance = new StoreEngine();
    return instance;
}

int StoreEngine::getItem(std::string itemId) {
    StoreError error;
    return StoreInventory::getItemBalance(itemId, &error);
}

bool StoreEngine::buyItem(std::string itemId) {
    StoreError error;
    StoreInventory::buyItem(itemId, &error);
    return succeeded(error);
}

bool StoreEngine::takeItem(std::string itemId, int amount) {
    StoreError error;
    StoreInventory::takeItem(itemId, amount, &error);
    return succeeded(error);
}

bool StoreEngine::giveItem(std::string itemId, int amount) {
    StoreError error;
    StoreInventory::giveItem(itemId, amount, &error);
    return succeeded(error);
}

bool StoreEngine::completeLevelGiving(progression::Level* level, const Items& items,
                                      std::vector<std::string>* leftOut) {
    Items gifts;
    // Coins 20 and bombs 0 leave only the coins in gifts; a dropped item is not named in leftOut
    // either, as there was nothing to give.
    for (const auto& item : items)
        if (item.second > 0) gifts.push_back(item);
    std::vector<std::string> refused;
    // Replaces whatever giveWithin had noted: after a rollback the items it had accepted are not
    // given either, so the list must name every gift.
    const auto allRefused = [&] {
        refused.clear();
        for (const auto& gift : gifts) refused.push_back(gift.first);
    };
    // Read before any call to end, which finishes the attempt. A null level counts as not running.
    const bool running = level && level->isRunning();
    store::StoreController* controller = store::StoreController::current();
    bool stored = false;
    // Without a controller there is no store database to join, so the attempt is ended on its own.
    // The result is still false if there were gifts, because refused is then not empty.
    if (!controller) {
        if (!gifts.empty())
            engine::log("StoreEngine: no store to give the level's %s",
                        gifts.front().first.c_str());
        allRefused();
        stored = running ? level->end(true) : true;
    } else if (!running) {
        // No attempt to store (no record, or a level played without starting one): the gives
        // alone, in one commit of their own.
        if (level) level->end(true);
        engine::SqliteDatabase& db = controller->database();
        // An empty gift list opens no transaction and counts as stored.
        stored = gifts.empty() || db.transaction([&] { return giveWithin(db, gifts, refused); });
    } else if (gifts.empty()) {
        stored = level->end(true);
    } else {
        // The store's database is attached to the commit that ends the attempt, so a false from
        // giveWithin undoes the attempt's end together with the gifts.
        stored = level->endCompleted({controller->attachment()}, [&](engine::SqliteDatabase& db) {
            return giveWithin(db, gifts, refused);
        });
    }
    if (!stored) allRefused();
    if (leftOut) *leftOut = refused;
    // If the coins are stored and a bomb is refused, stored is true, leftOut names the bomb and
    // the result is false.
    return stored && refused.empty();
}

bool StoreEngine::giveOnce(std::string decisionKey,
                           const std::vector<std::pair<std::string, int>>& items) {
    // The setting is the quick test; the store's own record, checked by giveGrant under the same
    // key, still catches a gift whose setting was lost.
    if (getDecision(decisionKey)) return false;
    auto* settings = engine::UserDefault::getInstance();
    const std::string settingsFile = settings->filePath();
    std::vector<engine::SqliteDatabase::Attachment> files;
    // With no settings file there is nothing to attach: files stays empty, the step below just
    // agrees, and the setting is written after the commit instead.
    if (!settingsFile.empty()) files.push_back({settingsFile, "settings"});
    bool alreadyGiven = false;
    StoreError error;
    StoreInventory::giveGrant(
        decisionKey, items, &alreadyGiven, &error, files, [&](engine::SqliteDatabase& db) {
            return settingsFile.empty() ||
                   engine::UserDefault::setBoolForKeyWithin(db, "settings", decisionKey, true);
        });
    // On failure the setting is left unset, so a later call can try the gift again.
    if (!succeeded(error)) return false;
    // Given before (the settings were lost or not written): the setting says so again.
    if (alreadyGiven || settingsFile.empty()) setDecision(decisionKey, true);
    // A repeat found by the store's record returns false, though the setting has just been
    // restored.
    return !alreadyGiven;
}

bool StoreEngine::getDecision(std::string key) {
    return engine::UserDefault::getInstance()->getBoolForKey(key, false);
}

void StoreEngine::setDecision(std::string key, bool value) {
    engine::UserDefault::getInstance()->setBoolForKey(key, value);
}

int StoreEngine::getCount(std::string key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key, 0);
}

void StoreEngine::setCount(std::string key, int value) {
    engine::UserDefault::getInstance()->setIntegerForKey(key, value);
}

void StoreEngine::showLeaderBoard(std::string leaderboardId) {
    GPGSManager::ShowLeaderboard(leaderboardId);
}

// A score of -1 leaves here as 18446744073709551615.
void StoreEngine::submitHighscore(int score, std::string leaderboardId) {
    // Sign extension to 64 bits, then the bit pattern as unsigned.
    GPGSManager::SubmitHighScoreWithLeaderboard(static_cast<uint64_t>(static_cast<int64_t>(score)),
                                                leaderboardId);
}

void StoreEngine::unlockAchievement(std::string achievementId) {
    GPGSManager::UnlockAchievement(achievementId.c_str());
}

void StoreEngine::incrementAchievement(std::string achievementId, int steps) {
    // Checked before the cast: -1 as 32 bits unsigned would be 4294967295 steps.
    if (steps < 0) {
        engine::log("StoreEngine: negative step count %d for an achievement ignored", steps);
        return;
    }
    GPGSManager::IncrementAchievement(achievementId.c_str(), static_cast<uint32_t>(steps));
}

void StoreEngine::showAchievements() {
    GPGSManager::ShowAchievements();
}
