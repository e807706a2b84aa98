// The Java VM of a desktop run: libjvm is loaded at run time (JAVA_HOME's when that is set, else
// the JDK found at build time), and one VM is created per process with the game's jar on its
// class path. A process can create a VM only once: the first VM is kept until the process ends
// and every later start returns it. Main thread; the thread that starts it stays attached.
#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace jni {

class JvmLauncher {
  public:
    struct Options {
        std::string classPath;  // jars, ':' between them
        std::string library;    // libjvm's path; empty: defaultLibrary()
        std::vector<std::string> extraOptions;
    };

    // The calling thread's environment in the process's VM, started now if there is none; null
    // (with the reason logged) when no VM can be made: libjvm missing or the VM refusing to start.
    static JNIEnv* start(const Options& options);
    // The VM started here, or null.
    static JavaVM* getVm();
    // $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set, else the JDK found at build time.
    static std::string defaultLibrary();
};

}  // namespace jni
