// The push plug-in's ids file, read (or kept aside and replaced) when the game asks for the ids.
#include "FuzzWorkspace.h"
#include "platform/push/OneSignalPush.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write(push::OneSignalPush::kIdsFile, data, size);
    {
        push::OneSignalPush plugin;
        plugin.getIds([](const char* userId, const char* registrationId) {
            std::string(userId) + registrationId;
        });
        plugin.waitForReports();
    }
    workspace.clear();
    return 0;
}
