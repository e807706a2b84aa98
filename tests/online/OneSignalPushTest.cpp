/*
 * Checks the push plug-in and the registry that loads it against an ids file in the fixture's
 * fresh directory. A test loads the plug-in by name, hands it a callback and calls waitForReports
 * before reading what the callback stored, since callbacks run on the plug-in's own thread.
 * Resetting the registry stands for a new run, in which the next load reads the ids file again; a
 * new writable path stands for another installation. The last test joins the plug-in to the
 * profile client and its fake server.
 */
#include "platform/push/OneSignalPush.h"

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "online/OnlineFixture.h"
#include "online/PushHandlers.h"
#include "platform/push/PluginRegistry.h"

using namespace online_test;
using push::OneSignalPush;
using push::PluginRegistry;

namespace {

// xxxxxxxx-xxxx-4xxx-[89ab]xxx-xxxxxxxxxxxx in lower-case hexadecimal.
bool isVersion4Uuid(const std::string& id) {
    // Groups of 8, 4, 4, 4 and 12 digits put the dashes at 8, 8+1+4 = 13, 18 and 23 and make 36
    // characters. Checking the length first keeps the fixed indexes 14 and 19 below inside the
    // string.
    if (id.size() != 36) return false;
    for (size_t i = 0; i < id.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash != (id[i] == '-')) return false;
        // The cast is needed because isxdigit is undefined for a negative char, which a byte above
        // 127 can be. It also accepts A to F, so capitals are turned down separately.
        if (!dash && !std::isxdigit(static_cast<unsigned char>(id[i]))) return false;
        if (!dash && std::isupper(static_cast<unsigned char>(id[i]))) return false;
    }
    // Index 14 opens the third group and holds the version; index 19 opens the fourth, where the
    // variant bits 10xx leave only 8, 9, a or b.
    return id[14] == '4' && std::string("89ab").find(id[19]) != std::string::npos;
}

// Holds copies, so the texts outlive the pointers a callback was given. The notification test uses
// it too, for message and data instead of the two ids.
struct Report {
    std::string first;
    std::string second;
    std::thread::id thread;
};

class OneSignalPushTest : public OnlineTest {
  protected:
    OneSignalPush* load() {
        return dynamic_cast<OneSignalPush*>(
            PluginRegistry::getInstance()->loadPushPlugin("OneSignalPush"));
    }
    // The ids one getIds call reports, after the plug-in's thread has made the report.
    Report idsOf(OneSignalPush* plugin) {
        Report report;
        // The callback writes to a local of this function from another thread, so waitForReports
        // has to come before the return. Both ids must be non-null, as they are turned into
        // std::string.
        plugin->getIds([&report](const char* userId, const char* registrationId) {
            report = {userId, registrationId, std::this_thread::get_id()};
        });
        plugin->waitForReports();
        return report;
    }
};

TEST_F(OneSignalPushTest, PluginsAreLoadedByNameOncePerRun) {
    auto* registry = PluginRegistry::getInstance();
    push::PluginProtocol* plugin = registry->loadPlugin("OneSignalPush");
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->getPluginName(), "OneSignalPush");
    EXPECT_EQ(registry->loadPlugin("OneSignalPush"), plugin);
    EXPECT_EQ(registry->loadPushPlugin("OneSignalPush"), plugin);

    engine::LogCapture log;
    EXPECT_EQ(registry->loadPlugin("NoSuchPush"), nullptr);
    EXPECT_EQ(registry->loadPushPlugin(""), nullptr);
    EXPECT_TRUE(log.contains("NoSuchPush"));
}

TEST_F(OneSignalPushTest, InitialisationAndTagsAreKept) {
    OneSignalPush* plugin = load();
    ASSERT_NE(plugin, nullptr);
    EXPECT_FALSE(plugin->isInitialized());
    plugin->init("app-id-of-the-test", "000000000000", handleReceivedNotification);
    plugin->sendTag("publisher", "vorlix");
    plugin->sendTag("publisher", "vorlix2");
    EXPECT_TRUE(plugin->isInitialized());
    // Comparing the whole map shows that the second value replaced the first and that one entry is
    // left, not two.
    EXPECT_EQ(plugin->getTags(), (std::map<std::string, std::string>{{"publisher", "vorlix2"}}));
}

TEST_F(OneSignalPushTest, IdsAreMadeOncePerInstallationAndReportedFromAnotherThread) {
    Report first = idsOf(load());
    EXPECT_NE(first.thread, std::this_thread::get_id());
    EXPECT_TRUE(isVersion4Uuid(first.first)) << first.first;
    EXPECT_FALSE(first.second.empty());

    Report again = idsOf(load());
    PluginRegistry::getInstance()->reset();  // a new run
    Report nextRun = idsOf(load());
    EXPECT_EQ(again.first, first.first);
    EXPECT_EQ(nextRun.first, first.first);
    EXPECT_EQ(nextRun.second, first.second);

    // mkdtemp writes the generated name over the X's, so it needs a modifiable array and not a
    // string literal.
    char pattern[] = "/tmp/kolbaro-other-install-XXXXXX";
    const std::string otherDir = mkdtemp(pattern);
    // The path changes before the reset, so the plug-in loaded next looks for its ids in the new
    // directory and finds none.
    engine::FileUtils::getInstance()->setWritablePath(otherDir);
    PluginRegistry::getInstance()->reset();
    Report otherInstallation = idsOf(load());
    EXPECT_NE(otherInstallation.first, first.first);
    EXPECT_NE(otherInstallation.second, first.second);
    engine::FileUtils::getInstance()->setWritablePath(dir_);
    std::filesystem::remove_all(otherDir);
}

TEST_F(OneSignalPushTest, ADamagedIdsFileIsKeptAsideAndReplaced) {
    const std::string path =
        engine::FileUtils::getInstance()->getWritablePath() + OneSignalPush::kIdsFile;
    // Three kinds of damage: JSON cut off in the middle, a well-formed object whose user id is
    // empty, and valid JSON that is not an object.
    const std::string cases[] = {"{\"userId\":", "{\"userId\":\"\",\"registrationId\":\"r\"}",
                                 "[]"};
    for (const std::string& broken : cases) {
        // From the second case on, this overwrites the good ids saved by the case before.
        ASSERT_TRUE(engine::FileUtils::writeStringToFile(broken, path));
        PluginRegistry::getInstance()->reset();
        engine::LogCapture log;
        Report made = idsOf(load());
        EXPECT_TRUE(log.contains("OneSignalPush.json is damaged; kept as")) << broken;
        EXPECT_FALSE(made.first.empty()) << broken;
        PluginRegistry::getInstance()->reset();
        EXPECT_EQ(idsOf(load()).first, made.first) << "the new ids were kept: " << broken;
    }
    // Every damaged file is still there, none written over by a later one.
    const std::string aside[] = {path + ".corrupt", path + ".corrupt.2", path + ".corrupt.3"};
    // The suffix counts from the second file on: cases[0] went to .corrupt, cases[1] to
    // .corrupt.2, cases[2] to .corrupt.3. Both arrays must keep the same order.
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::string kept;
        EXPECT_TRUE(engine::FileUtils::getInstance()->getContents(aside[i], kept)) << aside[i];
        EXPECT_EQ(kept, cases[i]);
    }
}

// A file that cannot be read may be intact: it is left where it is, untouched, and the ids made
// in its place last for this run only. A folder in its place cannot be read even by root; a file
// without read permission can be by root, so that case runs only for another user.
TEST_F(OneSignalPushTest, AnIdsFileThatCannotBeReadIsLeftAsItIs) {
    const std::string path =
        engine::FileUtils::getInstance()->getWritablePath() + OneSignalPush::kIdsFile;
    const std::string intact = "{\"userId\":\"u\",\"registrationId\":\"r\"}";
    // make puts the unreadable thing at the path; untouched tells after the load whether it is
    // still as it was. An ASSERT inside a lambda leaves only that lambda, not the test.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::function<bool()> untouched;
    };
    std::vector<Case> cases = {
        {"a folder", [&] { ASSERT_TRUE(std::filesystem::create_directory(path)); },
         [&] { return std::filesystem::is_directory(path); }},
    };
    if (geteuid() != 0)
        cases.push_back({"no read permission",
                         [&] {
                             ASSERT_TRUE(engine::FileUtils::writeStringToFile(intact, path));
                             std::filesystem::permissions(path, std::filesystem::perms::none);
                         },
                         [&] {
                             // Reading rights have to come back first, or the test itself could
                             // not compare the content.
                             std::filesystem::permissions(path, std::filesystem::perms::owner_read);
                             std::string kept;
                             return engine::FileUtils::getInstance()->getContents(path, kept) &&
                                    kept == intact;
                         }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        PluginRegistry::getInstance()->reset();
        engine::LogCapture log;
        Report made = idsOf(load());
        EXPECT_TRUE(log.contains("OneSignalPush.json cannot be read"));
        EXPECT_TRUE(log.contains("left as it is"));
        EXPECT_FALSE(log.contains("damaged"));
        EXPECT_TRUE(isVersion4Uuid(made.first)) << made.first;
        EXPECT_FALSE(std::filesystem::exists(path + ".corrupt"));
        EXPECT_TRUE(c.untouched());
        // The path must be free for the next case: a folder left there would make its write fail.
        std::filesystem::remove_all(path);
    }
}

TEST_F(OneSignalPushTest, NotificationsReachTheHandlerOnThePluginsThread) {
    OneSignalPush* plugin = load();
    engine::LogCapture log;
    // No handler is set yet. The warning is expected as soon as the call returns, without waiting
    // for the plug-in's thread.
    plugin->deliverNotification("early", "", false);
    EXPECT_TRUE(log.contains("before init"));

    Report heard;
    plugin->init("app", "sender", [&heard](const char* message, const char* data, bool) {
        heard = {message, data, std::this_thread::get_id()};
    });
    plugin->deliverNotification("Soup is ready", "{\"level\":3}", true);
    plugin->waitForReports();
    EXPECT_EQ(heard.first, "Soup is ready");
    EXPECT_EQ(heard.second, "{\"level\":3}");
    EXPECT_NE(heard.thread, std::this_thread::get_id());
}

TEST_F(OneSignalPushTest, IdsReportedTwiceThroughThePluginStartTheClientOnce) {
    ProfileServer server;
    useServer(server);
    OneSignalPush* plugin = load();
    // The order of the next steps matters: waitForReports lets the plug-in's thread queue its
    // work, the drain runs that work on the main thread, and settle lets the resulting requests be
    // answered.
    plugin->getIds(onPushIdsReceived);
    plugin->getIds(onPushIdsReceived);
    plugin->waitForReports();
    engine::drainMainThreadQueue();
    settle(server);

    // This third getIds uses the recording callback, not onPushIdsReceived, so it learns the ids
    // without involving the client.
    Report ids = idsOf(plugin);
    const std::string anonPath = "POST /apps/" + std::string(kGameId) + "/user";
    EXPECT_EQ(server.paths(), (std::vector<std::string>{anonPath, "POST /apps/user/login"}));
    EXPECT_EQ(server.requests()[0].param("pushId"), std::vector<std::string>{ids.first});
    EXPECT_EQ(server.requests()[0].param("pushRegId"), std::vector<std::string>{ids.second});
    restart();
    EXPECT_EQ(UserProfile::getInstance()->getPushId(), ids.first);
    EXPECT_EQ(UserProfile::getInstance()->getPushRegId(), ids.second);
}

}  // namespace
