// The push plug-in's Java hook: with a Java VM handed to the plug-in registry, the device's ids
// come from the Java side (org.kolbaro.push.PushIds, which makes and keeps them), reported on a
// Java thread through the native idsAvailable implemented here. Called on the main thread.
#pragma once

#include <jni.h>

#include <string>

#include "platform/push/PushPlugin.h"

namespace push {

class JavaPushIds {
  public:
    static constexpr const char* kClassName = "org/kolbaro/push/PushIds";

    // Asks the Java side for the ids kept in that directory; the handler runs once, later, on a
    // Java thread. False (logged) when the Java class cannot be reached: the caller reports the
    // ids itself.
    static bool request(JavaVM* vm, const std::string& directory, PushPlugin::IdsHandler handler);
    // Waits until every request has been answered and its handler has returned, or the time is
    // up (logged; false). Shutdown: a handler must not run while the process tears down.
    static bool waitForAnswers(double seconds);
};

}  // namespace push
