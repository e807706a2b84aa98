/*
 * Keeps the secret in one process-wide string, where empty means uninitialised. Because initialize
 * refuses an empty secret before assigning, a failed call leaves an earlier secret in force.
 */
#include "platform/store/StoreCore.h"

#include "engine/base/Log.h"

namespace store {

namespace {
std::string& secretSlot() {
    static std::string secret;
    return secret;
}
}  // namespace

bool StoreCore::initialize(const std::string& customSecret) {
    if (customSecret.empty()) {
        engine::log("StoreCore: no custom secret given; the store stays uninitialised");
        return false;
    }
    secretSlot() = customSecret;
    return true;
}

bool StoreCore::isInitialized() {
    return !secretSlot().empty();
}

void StoreCore::reset() {
    secretSlot().clear();
}

}  // namespace store
