/*
 * Asks the Java side for push ids and hands the answer to the caller's handler. Each request gets
 * a number, under which its handler waits in a shared map; Java passes the number back to the
 * native callback, which finds the handler, runs it and removes the entry. waitForAnswers() sleeps
 * until the map is empty. One mutex guards the map and the counter, and it is not held while Java
 * or a handler runs.
 */
#include "platform/push/JavaPushIds.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "platform/jni/JniText.h"
#include "platform/jni/ScopedEnv.h"

namespace push {

namespace {

std::mutex pendingMutex;
std::condition_variable answered;
std::map<jlong, PushPlugin::IdsHandler> pending;
jlong lastRequest = 0;
jclass idsClass = nullptr;  // a global reference, found on the first request
jmethodID requestIds = nullptr;

void JNICALL idsAvailable(JNIEnv* env, jclass, jlong request, jstring userId,
                          jstring registrationId) {
    std::unique_lock<std::mutex> lock(pendingMutex);
    auto it = pending.find(request);
    // An unknown number is ignored, such as one already answered or withdrawn after a Java
    // exception.
    if (it == pending.end()) return;
    // The handler runs before the request counts as answered, so that a wait for the answers
    // also waits for it.
    PushPlugin::IdsHandler handler = std::move(it->second);
    // Released because a handler may itself call request(), which takes the same non-recursive
    // mutex.
    lock.unlock();
    std::string user, registration;
    if (jni::toUtf8(env, userId, &user) && jni::toUtf8(env, registrationId, &registration))
        handler(user.c_str(), registration.c_str());
    else
        engine::log("JavaPushIds: the Java side reported ids that are no valid text; dropped");
    lock.lock();
    // Also done when the texts were invalid and the handler was skipped, or a wait would run to
    // its time limit.
    pending.erase(request);
    answered.notify_all();
}

// The class and its method, looked up once; its native registered.
bool findClass(JNIEnv* env) {
    if (idsClass) return true;
    std::string what;
    jclass found = env->FindClass(JavaPushIds::kClassName);
    if (!found) {
        jni::takeException(env, &what);
        engine::log("JavaPushIds: no Java class %s (%s)", JavaPushIds::kClassName, what.c_str());
        return false;
    }
    jmethodID method = env->GetStaticMethodID(found, "requestIds", "(Ljava/lang/String;J)V");
    const JNINativeMethod natives[] = {
        {const_cast<char*>("idsAvailable"),
         const_cast<char*>("(JLjava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&idsAvailable)},
    };
    // A missing method skips the registration, as JNI calls of this kind must not be made with an
    // exception pending.
    if (!method || env->RegisterNatives(found, natives, 1) != JNI_OK) {
        jni::takeException(env, &what);
        engine::log("JavaPushIds: %s lacks its methods (%s)", JavaPushIds::kClassName,
                    what.c_str());
        return false;
    }
    // The local reference ends with the caller's ScopedEnv, hence the global one, which also keeps
    // the method id valid. Both are set only after full success, so a failed lookup is tried again
    // on the next request.
    idsClass = static_cast<jclass>(env->NewGlobalRef(found));
    requestIds = method;
    return true;
}

}  // namespace

bool JavaPushIds::request(JavaVM* vm, const std::string& directory,
                          PushPlugin::IdsHandler handler) {
    jni::ScopedEnv env(vm);
    if (!env || !findClass(env.get())) return false;
    jstring path = jni::newString(env.get(), directory);
    if (!path) {
        engine::log("JavaPushIds: the data directory's path is no valid text");
        return false;
    }
    jlong request;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        request = ++lastRequest;
        // Entered before the Java call, since the answer may come from another thread, or from
        // within the call, before it returns. The lock ends here because the callback needs it.
        pending[request] = std::move(handler);
    }
    env->CallStaticVoidMethod(idsClass, requestIds, path, request);
    std::string what;
    if (jni::takeException(env.get(), &what)) {
        engine::log("JavaPushIds: the Java side threw %s", what.c_str());
        std::lock_guard<std::mutex> lock(pendingMutex);
        // No answer is expected after an exception, so the entry must not hold up
        // waitForAnswers().
        pending.erase(request);
        return false;
    }
    return true;
}

bool JavaPushIds::waitForAnswers(double seconds) {
    std::unique_lock<std::mutex> lock(pendingMutex);
    // Covers all open requests, not just the latest. The condition is tested first, so with none
    // open it returns true at once.
    bool done = answered.wait_for(lock, std::chrono::duration<double>(seconds),
                                  [] { return pending.empty(); });
    if (!done)
        engine::log("JavaPushIds: the Java side has not reported the ids; not waiting longer");
    return done;
}

}  // namespace push
