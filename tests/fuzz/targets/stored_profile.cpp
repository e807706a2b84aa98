// The user profile as stored in the settings, loaded at start and saved again.
#include "FuzzWorkspace.h"
#include "engine/storage/UserDefault.h"
#include "online/UserProfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    engine::UserDefault::getInstance()->setStringForKey(
        UserProfile::kStoreKey, std::string(reinterpret_cast<const char*>(data), size));
    UserProfile::destroyInstance();
    UserProfile* profile = UserProfile::getInstance();
    profile->getID();
    profile->saveData();
    UserProfile::destroyInstance();
    workspace.clear();
    return 0;
}
