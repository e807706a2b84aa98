// The push plug-in with a Java VM handed over: the Java side makes the device's ids, keeps them in
// the writable directory and reports them from a Java thread; the launch stores them in the
// profile. A file it cannot read is kept aside and a new pair is made.
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/base/MainThread.h"
#include "engine/platform/Application.h"
#include "java/JavaFixture.h"
#include "online/UserProfile.h"
#include "platform/push/JavaPushIds.h"
#include "platform/push/OneSignalPush.h"
#include "platform/push/PluginRegistry.h"

namespace java_test {
namespace {

struct Ids {
    std::string user, registration;
    bool operator==(const Ids& o) const { return user == o.user && registration == o.registration; }
};

class JavaPushIdsTest : public JavaTest {
  protected:
    // The ids the plug-in reports for one request, once the Java side has answered.
    Ids askForIds() {
        auto* plugin = push::PluginRegistry::getInstance()->loadPushPlugin("OneSignalPush");
        EXPECT_NE(plugin, nullptr);
        if (!plugin) return {};
        std::mutex mutex;
        std::vector<Ids> reported;
        plugin->getIds([&](const char* user, const char* registration) {
            std::lock_guard<std::mutex> lock(mutex);
            reported.push_back({user, registration});
        });
        EXPECT_TRUE(push::JavaPushIds::waitForAnswers(30));
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(reported.size(), 1u);
        return reported.empty() ? Ids{} : reported[0];
    }
    // True when the text has the form: 'h' a lower-case hex digit, 'v' one of 8 9 a b, any other
    // character itself.
    static bool hasForm(const std::string& text, const std::string& form) {
        if (text.size() != form.size()) return false;
        for (size_t i = 0; i < form.size(); ++i) {
            bool hex = (text[i] >= '0' && text[i] <= '9') || (text[i] >= 'a' && text[i] <= 'f');
            bool ok = form[i] == 'h'   ? hex
                      : form[i] == 'v' ? std::string("89ab").find(text[i]) != std::string::npos
                                       : text[i] == form[i];
            if (!ok) return false;
        }
        return true;
    }
    static void expectWellFormed(const Ids& ids) {
        EXPECT_TRUE(hasForm(ids.user, "hhhhhhhh-hhhh-4hhh-vhhh-hhhhhhhhhhhh")) << ids.user;
        EXPECT_TRUE(hasForm(ids.registration, std::string(64, 'h'))) << ids.registration;
    }
    std::string idsFile() const { return file("PushIds.properties"); }
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(JavaPushIdsTest, TheJavaSideMakesTheIdsOnceAndReportsTheSamePairAfterwards) {
    Ids first = askForIds();
    expectWellFormed(first);
    EXPECT_TRUE(std::filesystem::exists(idsFile()));
    EXPECT_FALSE(std::filesystem::exists(file(push::OneSignalPush::kIdsFile)))
        << "the native stand-in made none";

    // The next run of the process: a new plug-in, the same VM handed over again.
    JavaVM* vm = push::PluginRegistry::getInstance()->getJavaVM();
    push::PluginRegistry::getInstance()->reset();
    push::PluginRegistry::getInstance()->setJavaVM(vm);
    EXPECT_EQ(askForIds(), first);
}

TEST_F(JavaPushIdsTest, AnUnreadableIdsFileIsKeptAsideAndANewPairIsMade) {
    const char* fixtures[] = {"push-ids-bad-escape.properties",
                              "push-ids-no-registration.properties"};
    for (const char* fixture : fixtures) {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        const std::string original =
            readFile(std::string(KOLBARO_TEST_FIXTURES) + "/java/" + fixture);
        ASSERT_FALSE(original.empty()) << fixture;
        std::ofstream(idsFile()) << original;

        engine::LogCapture log;
        Ids made = askForIds();
        expectWellFormed(made);
        EXPECT_EQ(readFile(idsFile() + ".unreadable-1"), original) << fixture;
        EXPECT_TRUE(log.contains("PushIds.properties is unreadable")) << fixture;
        EXPECT_NE(readFile(idsFile()).find("userId=" + made.user), std::string::npos) << fixture;
    }
}

TEST_F(JavaPushIdsTest, TheLaunchStoresTheJavaSidesIdsInTheProfile) {
    engine::Application::getInstance()->applicationDidFinishLaunching();
    ASSERT_TRUE(push::JavaPushIds::waitForAnswers(30));
    frame();  // the handler's work runs on the main thread
    Ids stored{UserProfile::getInstance()->getPushId(), UserProfile::getInstance()->getPushRegId()};
    expectWellFormed(stored);
    EXPECT_EQ(askForIds(), stored);
}

}  // namespace
}  // namespace java_test
