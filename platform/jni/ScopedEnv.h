// The JNI environment of the calling thread for the life of this object. A thread the VM does not
// know yet is attached here and detached again when the object goes; an attached thread is left
// as it was. Local references made meanwhile are freed at the end (a frame of their own), so
// native threads that call into Java often do not pile them up. Stack objects only.
#pragma once

#include <jni.h>

namespace jni {

class ScopedEnv {
  public:
    explicit ScopedEnv(JavaVM* vm);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Null (logged) when the thread could not be attached.
    JNIEnv* get() const { return env_; }
    explicit operator bool() const { return env_ != nullptr; }
    JNIEnv* operator->() const { return env_; }

  private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
    bool framed_ = false;
};

}  // namespace jni
