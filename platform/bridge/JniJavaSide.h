// The Java side over JNI: each native message goes as one envelope string to the static
// receiveFromNative(String) of the Java bridge class, and that class's native methods
// sendToNative(String) (the Java side's messages) and log(String) are implemented here. Made once,
// on a thread that sees the application's classes (the entry point's); used from any thread.
#pragma once

#include <jni.h>

#include <memory>
#include <string>

#include "platform/bridge/JavaSide.h"

namespace bridge {

class JniJavaSide : public JavaSide {
  public:
    static constexpr const char* kClassName = "org/kolbaro/bridge/Bridge";

    // Finds the class once (kept as a global reference), looks its method up once and registers
    // its natives. Null (logged) when the class or a method is missing.
    static std::unique_ptr<JniJavaSide> create(JNIEnv* env);
    ~JniJavaSide() override;

    // A Java exception thrown while handling it is logged, with the message's name, and cleared.
    void receiveFromNative(const std::string& envelope) override;

    // The native entry: copies the envelope as UTF-8 and hands it to JavaBridge::receiveMessage.
    // A null string, or one with an unpaired surrogate, is logged and dropped.
    static void receiveFromJava(JNIEnv* env, jstring envelope);

  private:
    JniJavaSide(JavaVM* vm, jclass bridgeClass, jmethodID receive)
        : vm_(vm), bridgeClass_(bridgeClass), receive_(receive) {}

    JavaVM* vm_;
    jclass bridgeClass_;  // a global reference
    jmethodID receive_;
};

}  // namespace bridge
