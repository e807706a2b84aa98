/*
 * Plays the Java side inside the process: an envelope is decoded, and the one name it knows is
 * answered through JavaBridge::receiveMessage before receiveFromNative returns.
 */
#include "platform/bridge/StandInJavaSide.h"

#include <sys/utsname.h>

#include <memory>

#include "platform/bridge/JavaBridge.h"

namespace bridge {

std::string StandInJavaSide::defaultUserAgent() {
    struct utsname system {};
    // If uname fails, the agent's bracket reads "(Unknown; unknown)".
    const bool known = uname(&system) == 0;
    return std::string("Kolbaro/") + KOLBARO_VERSION + " (" + (known ? system.sysname : "Unknown") +
           "; " + (known ? system.machine : "unknown") + ")";
}

void StandInJavaSide::receiveFromNative(const std::string& envelope) {
    std::string name;
    std::shared_ptr<const BridgeValue> params;
    if (!JavaBridge::decodeEnvelope(envelope, name, params) || name != "fetchUserAgent") return;
    BridgeValue answer = BridgeValue::dictionary();
    answer.set("user-agent", userAgent_);
    JavaBridge::getInstance()->receiveMessage(JavaBridge::encodeEnvelope("setUserAgent", &answer));
}

}  // namespace bridge
