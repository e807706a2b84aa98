// The one Java VM of the test binary, started before the first test and kept until the process
// ends: the game's jar and the probe's jar on its class path, and JNI calls checked.
#include <gtest/gtest.h>

#include "java/JavaFixture.h"
#include "platform/jni/JvmLauncher.h"

namespace java_test {

namespace {
JNIEnv* testThreadEnv = nullptr;

class JavaVmEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        // -Xcheck:jni: the VM checks every JNI call of ours, and stops the test on a misuse.
        testThreadEnv =
            jni::JvmLauncher::start({KOLBARO_JAR ":" KOLBARO_PROBE_JAR, "", {"-Xcheck:jni"}});
        ASSERT_NE(testThreadEnv, nullptr) << "the Java VM did not start";
    }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new JavaVmEnvironment);
}  // namespace

JNIEnv* vmEnv() {
    return testThreadEnv;
}

}  // namespace java_test
