/*
 * Creates the application object first and connects Java second, so a failure on the Java side
 * still leaves an application to launch.
 */
#include "shell/AppInit.h"

#if defined(__ANDROID__)
#include <android/log.h>
#endif

#include "engine/base/Log.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JniJavaSide.h"
#include "platform/push/PluginRegistry.h"
#include "shell/AppDelegate.h"

extern "C" JNIEXPORT void JNICALL kolbaro_app_init(JNIEnv* env, jobject) {
#if defined(__ANDROID__)
    __android_log_print(ANDROID_LOG_DEBUG, "main", "%s", __func__);
#else
    engine::log("main: %s", __func__);
#endif
    if (!engine::Application::getInstance()) new AppDelegate();  // owned by the process

    JavaVM* vm = nullptr;
    // The null test comes first, so GetJavaVM is not called through a null environment. On failure
    // neither the registry nor the bridge is touched.
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        engine::log("main: no Java VM behind the environment; plug-ins run without Java");
        return;
    }
    push::PluginRegistry::getInstance()->setJavaVM(vm);
    if (auto javaSide = bridge::JniJavaSide::create(env))
        bridge::JavaBridge::getInstance()->setJavaSide(std::move(javaSide));
}
