// kolbaro --java as a player runs it (off-screen here): the Java side runs in a Java VM and
// answers the title menu's request for the user agent; without a JDK the game runs all the same
// with the stand-in Java side, and says so once.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/storage/UserDefault.h"
#include "java/JavaFixture.h"
#include "online/UserProfile.h"
#include "platform/bridge/StandInJavaSide.h"

namespace java_test {
namespace {

class DesktopJavaRunTest : public JavaTest {
  protected:
    struct Result {
        int status = -1;
        std::string err;
        std::string userAgent;  // what the run saved in its profile
    };
    // 800 frames: past the splash, the poster and the title menu's first frames.
    Result run(const std::string& environment) {
        std::string err = file("err.txt");
        std::string command = environment +
                              " " KOLBARO_BIN_DIR
                              "/kolbaro --headless --java --frames 800 --data-dir " +
                              dir_ + " >/dev/null 2>" + err;
        Result result;
        int raw = std::system(command.c_str());
        result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream in(err);
        std::stringstream text;
        text << in.rdbuf();
        result.err = text.str();
        engine::UserDefault::destroyInstance();  // reopened on the run's file
        std::string stored =
            engine::UserDefault::getInstance()->getStringForKey(UserProfile::kStoreKey, "");
        const std::string key = "\"user-agent\":\"";
        size_t at = stored.find(key);
        if (at != std::string::npos)
            result.userAgent =
                stored.substr(at + key.size(), stored.find('"', at + key.size()) - at - key.size());
        return result;
    }
    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }
};

TEST_F(DesktopJavaRunTest, TheJavaSideAnswersTheTitleMenu) {
    Result result = run("");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(count(result.err, "main: kolbaro_app_init"), 1) << result.err;
    EXPECT_EQ(result.userAgent, javaUserAgent()) << result.err;
}

TEST_F(DesktopJavaRunTest, WithoutAJdkTheStandInAnswersAndTheRunSaysSoOnce) {
    Result result = run("JAVA_HOME=" + file("no-jdk-here"));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(count(result.err, "no Java VM could be started"), 1) << result.err;
    EXPECT_EQ(count(result.err, "main: kolbaro_app_init"), 0) << result.err;
    EXPECT_EQ(result.userAgent, bridge::StandInJavaSide::defaultUserAgent()) << result.err;
}

}  // namespace
}  // namespace java_test
