// Starting the desktop's Java VM where none can start: no libjvm where it is looked for, or a
// library that is no VM. Each is one log line and no VM; nothing else happens (this binary never
// starts a VM, so the tries leave nothing behind).
#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/base/Log.h"
#include "platform/jni/JvmLauncher.h"

namespace {

TEST(JvmLauncherTest, NoVmLibraryMeansNoVmAndOneLogLine) {
    struct Case {
        std::string library;
        std::string logged;
    };
    const Case cases[] = {
        {"/nonexistent/lib/server/libjvm.so", "no Java VM library at /nonexistent/lib/server"},
        {"libm.so.6", "libm.so.6 has no JNI_CreateJavaVM"},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(jni::JvmLauncher::start({"kolbaro.jar", c.library, {}}), nullptr) << c.library;
        EXPECT_EQ(jni::JvmLauncher::getVm(), nullptr);
        ASSERT_EQ(log.lines().size(), 1u) << c.library;
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    }
}

TEST(JvmLauncherTest, JavaHomeNamesTheLibrary) {
    const char* before = getenv("JAVA_HOME");
    std::string saved = before ? before : "";
    setenv("JAVA_HOME", "/opt/some-jdk", 1);
    EXPECT_EQ(jni::JvmLauncher::defaultLibrary(), "/opt/some-jdk/lib/server/libjvm.so");
    unsetenv("JAVA_HOME");
    EXPECT_NE(jni::JvmLauncher::defaultLibrary().find("libjvm.so"), std::string::npos);
    if (before) setenv("JAVA_HOME", saved.c_str(), 1);
}

}  // namespace
