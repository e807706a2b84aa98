#include "platform/jni/JvmLauncher.h"

#include <dlfcn.h>

#include <cstdlib>
#include <iterator>

#include "engine/base/Log.h"

#ifndef KOLBARO_JVM_LIBRARY
#define KOLBARO_JVM_LIBRARY "libjvm.so"
#endif

namespace jni {

namespace {

using CreateJavaVm = jint (*)(JavaVM**, void**, void*);

JavaVM* processVm = nullptr;
bool creationFailed = false;  // a VM that failed to start cannot be started again

// The VM's own options: small and quick to start, and the SIGINT/SIGTERM handling left to the
// host (-Xrs). The VM still handles SIGSEGV itself (its null checks and safepoints use it).
const char* const kBaseOptions[] = {"-Xrs", "-Xmx128m", "-XX:+UseSerialGC",
                                    "-XX:TieredStopAtLevel=1"};

}  // namespace

std::string JvmLauncher::defaultLibrary() {
    const char* home = std::getenv("JAVA_HOME");
    if (home && *home) return std::string(home) + "/lib/server/libjvm.so";
    return KOLBARO_JVM_LIBRARY;
}

JavaVM* JvmLauncher::getVm() {
    return processVm;
}

JNIEnv* JvmLauncher::start(const Options& options) {
    void* env = nullptr;
    if (processVm) {
        if (processVm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK) return static_cast<JNIEnv*>(env);
        engine::log("jni: the Java VM runs, but not on this thread");
        return nullptr;
    }
    if (creationFailed) {
        engine::log("jni: the Java VM failed to start earlier in this process; no second try");
        return nullptr;
    }
    std::string library = options.library.empty() ? defaultLibrary() : options.library;
    // Never closed: the VM's code must stay loaded for the life of the process.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        engine::log("jni: no Java VM library at %s (%s)", library.c_str(), dlerror());
        return nullptr;
    }
    auto create = reinterpret_cast<CreateJavaVm>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) {
        engine::log("jni: %s has no JNI_CreateJavaVM", library.c_str());
        return nullptr;
    }

    std::vector<std::string> texts(std::begin(kBaseOptions), std::end(kBaseOptions));
    texts.push_back("-Djava.class.path=" + options.classPath);
    texts.insert(texts.end(), options.extraOptions.begin(), options.extraOptions.end());
    std::vector<JavaVMOption> vmOptions;
    for (std::string& text : texts) vmOptions.push_back({text.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    jint result = create(&vm, &env, &args);
    if (result != JNI_OK) {
        creationFailed = true;
        engine::log("jni: the Java VM did not start (%d)", static_cast<int>(result));
        return nullptr;
    }
    processVm = vm;
    return static_cast<JNIEnv*>(env);
}

}  // namespace jni
