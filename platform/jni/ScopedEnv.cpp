/*
 * Lends the current thread a JNI environment for the length of a scope, attaching the thread if it
 * is detached. The destructor undoes only what the constructor did, so a thread that was already
 * attached stays so.
 */
#include "platform/jni/ScopedEnv.h"

#include "engine/base/Log.h"

namespace jni {

namespace {
constexpr jint kVersion = JNI_VERSION_1_6;
constexpr jint kLocalFrame = 16;
}  // namespace

ScopedEnv::ScopedEnv(JavaVM* vm) : vm_(vm) {
    if (!vm_) return;
    void* env = nullptr;
    jint state = vm_->GetEnv(&env, kVersion);
    if (state == JNI_EDETACHED) {
        JavaVMAttachArgs args{kVersion, const_cast<char*>("kolbaro-native"), nullptr};
        // The NDK's jni.h declares the first argument as JNIEnv**, the JDK's as void**.
        if (vm_->AttachCurrentThread(reinterpret_cast<decltype(&env)>(&env), &args) != JNI_OK) {
            engine::log("jni: cannot attach this thread to the Java VM");
            return;
        }
        attached_ = true;
    } else if (state != JNI_OK) {
        engine::log("jni: the Java VM gives this thread no environment (%d)",
                    static_cast<int>(state));
        return;
    }
    env_ = static_cast<JNIEnv*>(env);
    // Local references made in the scope are freed with this frame. If it cannot be pushed, the
    // environment is still used without one.
    framed_ = env_->PushLocalFrame(kLocalFrame) == JNI_OK;
    if (!framed_) env_->ExceptionClear();
}

ScopedEnv::~ScopedEnv() {
    // The frame goes first, since env_ is no longer valid after detaching.
    if (framed_) env_->PopLocalFrame(nullptr);
    if (attached_) vm_->DetachCurrentThread();
}

}  // namespace jni
