/*
 * Carries envelopes across JNI in both directions. create resolves the Java class and method and
 * registers the two native functions; afterwards vm_, bridgeClass_ and receive_ do not change, so
 * threads can share them. Outgoing calls get their environment from a ScopedEnv, while incoming
 * ones use the one Java passes in and go on to JavaBridge::receiveMessage.
 */
#include "platform/bridge/JniJavaSide.h"

#include "engine/base/Log.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/jni/JniText.h"
#include "platform/jni/ScopedEnv.h"

namespace bridge {

namespace {

void JNICALL sendToNative(JNIEnv* env, jclass, jstring envelope) {
    JniJavaSide::receiveFromJava(env, envelope);
}

void JNICALL logLine(JNIEnv* env, jclass, jstring line) {
    std::string text;
    // A failed conversion can leave part of the line in text, so the whole of it is replaced.
    if (!jni::toUtf8(env, line, &text)) text = "(a Java log line that is no valid text)";
    engine::log("%s", text.c_str());
}

// The name of an envelope, for a log line.
std::string nameOf(const std::string& envelope) {
    std::string name;
    std::shared_ptr<const BridgeValue> params;
    return JavaBridge::decodeEnvelope(envelope, name, params) ? name : "?";
}

}  // namespace

std::unique_ptr<JniJavaSide> JniJavaSide::create(JNIEnv* env) {
    std::string what;
    JavaVM* vm = nullptr;
    // A JNIEnv belongs to one thread; the VM is what can be kept for calls from others.
    if (!env || env->GetJavaVM(&vm) != JNI_OK) {
        engine::log("JavaBridge: no Java VM behind this environment; the stand-in stays");
        return nullptr;
    }
    jclass found = env->FindClass(kClassName);
    if (!found) {
        jni::takeException(env, &what);
        engine::log("JavaBridge: no Java class %s (%s); the stand-in stays", kClassName,
                    what.c_str());
        return nullptr;
    }
    jmethodID receive = env->GetStaticMethodID(found, "receiveFromNative", "(Ljava/lang/String;)V");
    const JNINativeMethod natives[] = {
        {const_cast<char*>("sendToNative"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&sendToNative)},
        {const_cast<char*>("log"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&logLine)},
    };
    // A missing method leaves receive null and an exception pending. The || then skips
    // RegisterNatives, which must not be called in that state, and takeException clears whichever
    // failure occurred.
    if (!receive || env->RegisterNatives(found, natives, 2) != JNI_OK) {
        jni::takeException(env, &what);
        engine::log("JavaBridge: %s lacks its methods (%s); the stand-in stays", kClassName,
                    what.c_str());
        env->DeleteLocalRef(found);
        return nullptr;
    }
    // The local reference ends with this native call. The global one also keeps the class loaded,
    // without which receive_ would become invalid.
    auto bridgeClass = static_cast<jclass>(env->NewGlobalRef(found));
    env->DeleteLocalRef(found);
    return std::unique_ptr<JniJavaSide>(new JniJavaSide(vm, bridgeClass, receive));
}

JniJavaSide::~JniJavaSide() {
    jni::ScopedEnv env(vm_);
    if (env) env->DeleteGlobalRef(bridgeClass_);
}

void JniJavaSide::receiveFromNative(const std::string& envelope) {
    jni::ScopedEnv env(vm_);
    if (!env) {
        engine::log("JavaBridge: no Java environment on this thread; \"%s\" not sent",
                    nameOf(envelope).c_str());
        return;
    }
    // The envelope is ASCII without NUL (every other character is escaped), which JNI's modified
    // UTF-8 reads as it is.
    jstring text = env->NewStringUTF(envelope.c_str());
    std::string what;
    // A null text means that NewStringUTF failed with an exception pending. The call is skipped
    // and takeException below clears and logs it, as it does for an exception thrown by the Java
    // method.
    if (text) env->CallStaticVoidMethod(bridgeClass_, receive_, text);
    if (jni::takeException(env.get(), &what))
        engine::log("JavaBridge: the Java side threw %s on \"%s\"; the game goes on", what.c_str(),
                    nameOf(envelope).c_str());
}

void JniJavaSide::receiveFromJava(JNIEnv* env, jstring envelope) {
    std::string text;
    if (!jni::toUtf8(env, envelope, &text)) {
        engine::log("JavaBridge: incoming message is null or not valid UTF-16; dropped");
        return;
    }
    JavaBridge::getInstance()->receiveMessage(text);
}

}  // namespace bridge
