// The push plug-in's Java hook in a browser: there is no Java VM, so the plug-in keeps and reports
// the ids itself (the registry never holds a VM here).
#include "platform/push/JavaPushIds.h"

#include "engine/base/Log.h"

namespace push {

bool JavaPushIds::request(JavaVM*, const std::string&, PushPlugin::IdsHandler) {
    engine::log("OneSignalPush: no Java side in a browser");
    return false;
}

bool JavaPushIds::waitForAnswers(double) {
    return true;  // nothing is ever pending
}

}  // namespace push
