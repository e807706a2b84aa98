// The bridge over JNI on a real Java VM: the game's envelopes reach the Java side's bridge class,
// the Java side's answers come back through its native method and are delivered at the next
// frame, from any Java thread, with every text intact; bad input from either side is logged and
// dropped, and a Java exception is logged, cleared and survived.
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/storage/UserDefault.h"
#include "java/JavaFixture.h"
#include "online/GPGSManager.h"
#include "online/UserProfile.h"
#include "online/VorlixScene.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/bridge/JniJavaSide.h"
#include "platform/push/PluginRegistry.h"
#include "shell/MainScene.h"

using bridge::BridgeValue;
using bridge::JavaBridge;

namespace java_test {
namespace {

// Fixture for both directions of the bridge. What the game sends is handled by Java inside the
// sending call, so its effects can be checked at once. What Java sends waits for the next frame,
// so a test calls frame() before it looks at a recorder.
class JniBridgeTest : public JavaTest {
  protected:
    // A bare scene with a recorder for the names given.
    Recorder* recorder(const std::vector<std::string>& names) {
        // Starts a scene only when none runs, because running a new one would replace the scene
        // and the nodes a test has already set up.
        if (!engine::Director::getInstance()->getRunningScene())
            engine::Director::getInstance()->runWithScene(engine::Scene::create());
        Recorder* node = Recorder::create(names);
        engine::Director::getInstance()->getRunningScene()->addChild(node);
        return node;
    }
};

TEST_F(JniBridgeTest, TheEntryPointNamesItselfAndPutsTheJavaSideUnderTheBridge) {
    ASSERT_FALSE(entryLog_.empty());
    // Only the first logged line is fixed here; whatever the entry point logs after it is left
    // open.
    EXPECT_EQ(entryLog_.front(), "main: kolbaro_app_init");
    EXPECT_NE(engine::Application::getInstance(), nullptr);
    JavaVM* vm = nullptr;
    ASSERT_EQ(env()->GetJavaVM(&vm), JNI_OK);
    EXPECT_EQ(push::PluginRegistry::getInstance()->getJavaVM(), vm);
    // The cast gives null both for a missing Java side and for one of another class, so this one
    // check covers the two.
    EXPECT_NE(dynamic_cast<bridge::JniJavaSide*>(JavaBridge::getInstance()->getJavaSide()),
              nullptr);
}

TEST_F(JniBridgeTest, TheTitleMenuAsksJavaForTheUserAgentAndTheProfileKeepsTheAnswer) {
    MainScene* menu = launchToTitleMenu();
    ASSERT_NE(menu, nullptr);
    const std::string agent = javaUserAgent();
    // "Kolbaro/VERSION (OS; ARCH)": the test's VM has no "http.agent".
    EXPECT_EQ(agent.rfind("Kolbaro/", 0), 0u) << agent;
    EXPECT_NE(agent.find(" (Linux; "), std::string::npos) << agent;
    EXPECT_EQ(agent.back(), ')') << agent;
    // The answer to the profile's first request, before the menu existed, was dropped; the
    // menu's own request is answered at the next frame.
    for (int i = 0; i < 5 && UserProfile::getInstance()->getUserAgent().empty(); ++i) frame();
    std::vector<std::string> received = probeReceived();
    ASSERT_FALSE(received.empty());
    // Only the last entry is compared, since the profile's earlier request is in the list as well.
    EXPECT_EQ(received.back(), "fetchUserAgent");
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), agent);
    // Looks in the stored text, not the live profile, so an answer kept only in memory fails. The
    // raw search works as long as the agent text needs no JSON escaping.
    EXPECT_NE(engine::UserDefault::getInstance()
                  ->getStringForKey(UserProfile::kStoreKey, "")
                  .find("\"user-agent\":\"" + agent + "\""),
              std::string::npos)
        << "saved";
}

TEST_F(JniBridgeTest, APlayGamesAccountFromAJavaThreadReachesTheTitleMenuOnlyWhileSignedIn) {
    MainScene* menu = launchToTitleMenu();
    ASSERT_NE(menu, nullptr);
    const std::string account =
        R"({"calling_method_name":"getPlayGameUserInfo","calling_method_params":{"userID":"g-1",)"
        R"("firstname":"Ann","lastname":"Lee","name":"Ann Lee","email":"ann@example.org",)"
        R"("Gender":"f","Location":"Oslo","image":"https://example.org/a.png"}})";
    struct Case {
        bool signedIn;
        bool handled;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        GPGSManager::isSignedIn = c.signedIn;
        // A fresh capture for each case, so the signed-in case cannot pass or fail on lines from
        // the signed-out one.
        engine::LogCapture log;
        probeSendRawFromThread(account);
        EXPECT_FALSE(log.contains("Play Games account of Ann Lee")) << "not before the frame";
        frame();
        EXPECT_EQ(log.contains("Play Games account of Ann Lee"), c.handled) << c.signedIn;
        // Matters for the signed-out case: a message held back instead of dropped would show up in
        // these extra frames. When signed in, the line is already captured and the check stays
        // true.
        frames(3);
        EXPECT_EQ(log.contains("Play Games account of Ann Lee"), c.handled) << "nothing queued";
    }
}

TEST_F(JniBridgeTest, MessagesFromManyJavaThreadsAllArriveInEachThreadsOrder) {
    Recorder* node = recorder({"m"});
    const int threads = 8, each = 250;
    probeSendFromThreads(threads, each);
    // One frame has to deliver the whole backlog, 8 * 250 = 2000 messages.
    frame();
    ASSERT_EQ(node->heard.size(), static_cast<size_t>(threads * each));
    // next[t] is the sequence number due from thread t. Threads may interleave freely: (0,0),
    // (3,0), (0,1) passes, while (0,1) before (0,0) fails because next[0] is still 0.
    std::vector<int> next(threads, 0);
    for (const Recorder::Heard& heard : node->heard) {
        int thread = std::stoi(heard.params.getText("thread"));
        // These two stop the test on a bad number, because it indexes next just below.
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, threads);
        EXPECT_EQ(std::stoi(heard.params.getText("seq")), next[thread]) << "thread " << thread;
        ++next[thread];
    }
    // The total alone could hide one thread short and another over; this requires 250 from each.
    EXPECT_EQ(next, std::vector<int>(threads, each));
}

TEST_F(JniBridgeTest, AJavaExceptionInAHandlerIsLoggedClearedAndTheGameGoesOn) {
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    auto* menu = VorlixScene::create("MainScene");
    engine::Director::getInstance()->getRunningScene()->addChild(menu);
    UserProfile::getInstance();                           // its first load asks too
    std::vector<std::string> expected = probeReceived();  // {"fetchUserAgent"}
    // Capture starts after the set-up requests, so the single line counted below can only come
    // from the failing handler.
    engine::LogCapture log;
    JavaBridge::getInstance()->sendMessage("explode", BridgeValue::dictionary());
    // A Java exception left pending would make most later JNI calls on this thread illegal.
    EXPECT_FALSE(env()->ExceptionCheck());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("java.lang.IllegalStateException: probe handler failed"),
              std::string::npos)
        << log.lines()[0];
    EXPECT_NE(log.lines()[0].find("\"explode\""), std::string::npos) << log.lines()[0];

    JavaBridge::getInstance()->sendMessage("fetchUserAgent", BridgeValue::dictionary());
    frame();
    // The probe's list is cumulative and notes a message even when its handler throws, so
    // "explode" is expected between the earlier request and the new one.
    expected.insert(expected.end(), {"explode", "fetchUserAgent"});
    EXPECT_EQ(probeReceived(), expected);
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), javaUserAgent());
}

// Texts with characters from every UTF-8 length, escapes and a NUL, sent to Java and echoed back:
// Java reads the game's escapes and writes its own, and nothing changes on the way.
TEST_F(JniBridgeTest, TextsSurviveTheRoundTripThroughJava) {
    Recorder* node = recorder({"echoed"});
    const std::string texts[] = {
        "plain",
        "Zo\xC3\xAB",                             // two bytes
        "\xE2\x9C\x93 \xE6\x97\xA5\xE6\x9C\xAC",  // three bytes
        "\xF0\x9F\x8D\xB2 soup",                  // four bytes: a surrogate pair in Java
        "quote \" backslash \\ slash / tab \t line \n",
        std::string("nul \0 inside", 12),
        "\x01\x1F\x7F",
        "",
    };
    for (const std::string& text : texts) {
        node->heard.clear();
        BridgeValue params = BridgeValue::dictionary();
        // Each text travels as a value, as a key and inside a nested array, so escaping is tried
        // in all three places. The empty text uses "k" as its key instead.
        params.set("text", text)
            .set(text.empty() ? "k" : text, "key")
            .set("nested",
                 BridgeValue::dictionary().set("list", BridgeValue::array().append(text)));
        JavaBridge::getInstance()->sendMessage("echo", params);
        frame();
        ASSERT_EQ(node->heard.size(), 1u) << text;
        EXPECT_TRUE(node->heard[0].params == params) << text;
    }
}

TEST_F(JniBridgeTest, RawTextsFromJavaArriveAsUtf8) {
    Recorder* node = recorder({"m"});
    // The last character is four bytes in UTF-8 but six in JNI's modified UTF-8, so a conversion
    // through the latter would fail the comparison.
    const std::string text = "Zo\xC3\xAB \xE2\x9C\x93 \xF0\x9F\x8D\xB2";
    probeSendRawFromThread(R"({"calling_method_name":"m","calling_method_params":{"t":")" + text +
                           R"("}})");
    frame();
    ASSERT_EQ(node->heard.size(), 1u);
    EXPECT_EQ(node->heard[0].params.getText("t"), text);
}

TEST_F(JniBridgeTest, TheJavaSideWritesCompactAsciiEnvelopes) {
    struct Case {
        std::string value, expected;
    };
    const Case cases[] = {
        {"plain", R"("plain")"},
        {"Zo\xC3\xAB", R"("Zo\u00EB")"},
        {"\xF0\x9F\x8D\xB2", R"("\uD83C\uDF72")"},
        {"a\"b\\c\n\r\t", R"("a\"b\\c\n\r\t")"},
        {std::string("\0\x01\x7F", 3), R"("\u0000\u0001\u007F")"},
    };
    for (const Case& c : cases) {
        std::string envelope = probeWriteEnvelope("greet", "who", c.value);
        EXPECT_EQ(envelope, R"({"calling_method_name":"greet","calling_method_params":{"who":)" +
                                c.expected + "}}");
        // The byte is unsigned on purpose: as a signed char, 0xC3 would be negative and pass as
        // below 0x80.
        for (unsigned char byte : envelope) EXPECT_LT(byte, 0x80) << c.expected;
    }
}

TEST_F(JniBridgeTest, BadEnvelopesFromJavaAreDroppedWithOneLogLine) {
    Recorder* node = recorder({"m"});
    // Built from UTF-16 units because an unpaired surrogate has no valid UTF-8 form to start from.
    const std::u16string prefix =
        u"{\"calling_method_name\":\"m\",\"calling_method_params\":{\"t\":\"";
    const std::u16string suffix = u"\"}}";
    struct Case {
        const char* what;
        std::u16string envelope;
    };
    const Case cases[] = {
        {"not JSON", u"not json"},
        {"no object", u"[\"m\"]"},
        {"no name", u"{\"calling_method_params\":{}}"},
        {"a name that is no text", u"{\"calling_method_name\":5}"},
        {"a lone high surrogate", prefix + char16_t(0xD83C) + suffix},
        {"a lone low surrogate", prefix + char16_t(0xDF72) + u"x" + suffix},
        {"a pair reversed", prefix + char16_t(0xDF72) + char16_t(0xD83C) + suffix},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        probeSendRawFromThread(javaUnits(c.envelope));
        frame();
        EXPECT_EQ(log.lines().size(), 1u) << c.what;
    }
    engine::LogCapture log;
    bridgeSendToNative(nullptr);
    frame();
    EXPECT_EQ(log.lines().size(), 1u) << "a null string";
    // The recorder is not cleared between cases, so this one check covers them all, including a
    // text delivered with its broken surrogate replaced.
    EXPECT_TRUE(node->heard.empty());
}

TEST_F(JniBridgeTest, BadEnvelopesFromTheGameAreDroppedByTheJavaSideWithOneLogLine) {
    // Covers text that does not parse, JSON of the wrong shape, and a well-formed message without
    // a handler. The thousand open brackets check that deep nesting also ends in one log line, not
    // in a pending stack overflow error.
    const std::string cases[] = {
        "",
        "not json",
        "[1]",
        R"({"calling_method_params":{}})",
        R"({"calling_method_name":5})",
        R"({"calling_method_name":"nobody-handles-this"})",
        std::string(1000, '['),
    };
    for (const std::string& envelope : cases) {
        engine::LogCapture log;
        // Handed straight to the Java side, since sendMessage takes a name and parameters and
        // could not express most of these texts.
        JavaBridge::getInstance()->getJavaSide()->receiveFromNative(envelope);
        EXPECT_FALSE(env()->ExceptionCheck());
        ASSERT_EQ(log.lines().size(), 1u) << envelope.substr(0, 40);
        EXPECT_EQ(log.lines()[0].rfind("Bridge: ", 0), 0u) << log.lines()[0];
    }
    EXPECT_TRUE(probeReceived().empty());
}

TEST_F(JniBridgeTest, ConnectGApiClientIsAcceptedAndLogged) {
    engine::LogCapture log;
    JavaBridge::getInstance()->sendMessage("connectGApiClient", BridgeValue::dictionary());
    // Comparing the whole list also rules out a second line, such as a complaint that nothing
    // handles the message.
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Bridge: connectGApiClient accepted"});
}

}  // namespace
}  // namespace java_test
