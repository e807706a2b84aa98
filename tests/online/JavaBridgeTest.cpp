/*
 * Checks the JSON messages that pass between the engine and the Java side, in both directions.
 * Outgoing ones go through sendMessage or encodeEnvelope, and their exact text is compared.
 * Incoming ones enter through receiveMessage, wait in the main-thread queue, and reach a
 * registered handler during a director frame, so a test has to call frame() before it looks for a
 * result. Listener nodes register handlers under a group and write into the fixture's shared
 * order_ list, which outlives them and so can still be read after a node is destroyed.
 */
#include "platform/bridge/JavaBridge.h"

#include <thread>

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "online/OnlineFixture.h"
#include "online/VorlixScene.h"
#include "platform/bridge/StandInJavaSide.h"

using namespace online_test;
using bridge::BridgeValue;
using bridge::JavaBridge;

namespace {

// A screen that records what its one handler received, and leaves the bridge when destroyed.
class Listener : public engine::Node {
  public:
    // The parameters are copied so that a test can read them after the handler has returned. A
    // message without parameters is stored as a default BridgeValue, and hadParams tells that
    // apart from parameters that really arrived.
    struct Heard {
        engine::Node* sender;
        bool hadParams;
        BridgeValue params;
        std::thread::id thread;
    };
    // The node is autoreleased, so the caller doesn't own it: it lives on through the scene it is
    // added to. Registration happens here, which makes the order of create() calls the order of
    // registration.
    static Listener* create(const std::string& group, std::vector<std::string>* log) {
        auto* node = new Listener(group, log);
        node->autorelease();
        // Each listener registers the same name "m", so two of them compete for one message. The
        // lambda holds a bare pointer to the node and is valid only while the node lives; the
        // destructor takes the handler out again.
        JavaBridge::getInstance()->addHandler(
            group, "m", node, [node](engine::Node* sender, const BridgeValue* params) {
                node->heard.push_back({sender, params != nullptr, params ? *params : BridgeValue(),
                                       std::this_thread::get_id()});
                node->log_->push_back(node->group_);
            });
        return node;
    }
    std::vector<Heard> heard;

  private:
    Listener(std::string group, std::vector<std::string>* log)
        : group_(std::move(group)), log_(log) {}
    // Removal is by group, not by node. Two living listeners with the same group would both lose
    // their handlers when either one is destroyed, so tests give each its own group.
    ~Listener() override { JavaBridge::getInstance()->removeHandlersInGroup(group_); }
    std::string group_;
    std::vector<std::string>* log_;
};

class JavaBridgeTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
    }
    void frame() { engine::Director::getInstance()->mainLoop(1.f / 60.f); }
    // Both arguments are pasted in unescaped, and params must already be JSON. A text therefore
    // brings its own quotes: R"("text")" gives "calling_method_params":"text".
    static std::string message(const std::string& name, const std::string& params) {
        return R"({"calling_method_name":")" + name + R"(","calling_method_params":)" + params +
               "}";
    }

    engine::Scene* scene_ = nullptr;
    std::vector<std::string> order_;  // groups in the order their handlers ran
};

TEST_F(JavaBridgeTest, OutgoingEnvelopesAreCompactAndAscii) {
    BridgeValue greeting = BridgeValue::dictionary();
    // The keys are set as "who", "quote" but expected as "quote", "who", because the envelope
    // lists them sorted. The last character, U+1F372, lies above U+FFFF and needs a surrogate
    // pair: 0x1F372 - 0x10000 = 0xF372, whose upper ten bits give D83C and lower ten bits DF72.
    greeting.set("who", "Zo\xC3\xAB \xE2\x9C\x93 \xF0\x9F\x8D\xB2").set("quote", "a\"b\\c\n");
    BridgeValue nested = BridgeValue::dictionary();
    nested.set("list",
               BridgeValue::array().append("a").append(BridgeValue::dictionary().set("k", "v")));

    struct Case {
        std::string name;
        const BridgeValue* params;
        std::string envelope;
    };
    // An empty dictionary is not the same as no parameters: it is sent as {}, while the null cases
    // leave the calling_method_params field out.
    const BridgeValue empty = BridgeValue::dictionary();
    const Case cases[] = {
        {"fetchUserAgent", &empty,
         R"({"calling_method_name":"fetchUserAgent","calling_method_params":{}})"},
        {"ping", nullptr, R"({"calling_method_name":"ping"})"},
        {"greet", &greeting,
         R"({"calling_method_name":"greet","calling_method_params":)"
         R"({"quote":"a\"b\\c\n","who":"Zo\u00EB \u2713 \uD83C\uDF72"}})"},
        {"nested", &nested,
         R"({"calling_method_name":"nested","calling_method_params":{"list":["a",{"k":"v"}]}})"},
        {"caf\xC3\xA9", nullptr, R"({"calling_method_name":"caf\u00E9"})"},
    };
    for (const Case& c : cases) {
        sent_.clear();
        if (c.params)
            JavaBridge::getInstance()->sendMessage(c.name, *c.params);
        else
            JavaBridge::getInstance()->sendMessage(c.name);
        ASSERT_EQ(sent_.size(), 1u) << c.name;
        EXPECT_EQ(sent_[0], c.envelope);
        // The byte is read as unsigned because a signed char would make 0x80 and above negative,
        // and the comparison would then always hold.
        for (unsigned char byte : sent_[0]) EXPECT_LT(byte, 0x80) << c.name;
    }

    engine::LogCapture log;
    sent_.clear();
    // 0xC3 opens a two-byte sequence, but "(" is no continuation byte. The whole message is
    // dropped and logged, not sent with the bad text left out.
    JavaBridge::getInstance()->sendMessage("broken", BridgeValue::dictionary().set("x", "\xC3("));
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(log.contains("not UTF-8"));
}

// Texts that end inside a UTF-8 sequence, or are no UTF-8 at all, in each place of a message:
// nothing is sent (and nothing is read past a text's end).
TEST_F(JavaBridgeTest, TextsThatAreNotUtf8StopTheMessageWhereverTheyAre) {
    // The complete but forbidden sequences sit right at the limits: C0 AF would decode to 0x2F,
    // which fits in one byte, ED A0 80 to U+D800, the first surrogate, and F4 90 80 80 to
    // U+110000, one past the last code point.
    const std::string bad[] = {
        "cut\xC3",           // two-byte sequence cut after its lead
        "cut\xE2\x9C",       // three-byte sequence cut after two
        "cut\xF0\x9F\x8D",   // four-byte sequence cut after three
        "\xC0\xAF",          // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\x80",              // a lone continuation byte
    };
    for (const std::string& text : bad) {
        struct Place {
            const char* where;
            std::string name;
            BridgeValue params;
        };
        // Only one text in each message is bad, so a check missing for a single place shows up
        // under that place's name.
        const Place places[] = {
            {"name", text, BridgeValue::dictionary()},
            {"key", "m", BridgeValue::dictionary().set(text, "v")},
            {"value", "m", BridgeValue::dictionary().set("k", text)},
            {"array item", "m",
             BridgeValue::dictionary().set("k", BridgeValue::array().append(text))},
            {"nested key", "m",
             BridgeValue::dictionary().set("k", BridgeValue::dictionary().set(text, "v"))},
        };
        for (const Place& place : places) {
            engine::LogCapture log;
            // An empty result is how encodeEnvelope reports failure; a real envelope has at least
            // its braces and the name.
            EXPECT_EQ(JavaBridge::encodeEnvelope(place.name, &place.params), "") << place.where;
            EXPECT_TRUE(log.contains("not UTF-8")) << place.where;
        }
    }
    // The counterpart: a complete four-byte sequence at the very end of a text must pass, or a
    // check that refuses everything would satisfy the loop above.
    EXPECT_NE(JavaBridge::encodeEnvelope("ok\xF0\x9F\x8D\xB2", nullptr), "");
}

TEST_F(JavaBridgeTest, IncomingParametersBecomeTextsDictionariesAndArrays) {
    std::string name;
    std::shared_ptr<const BridgeValue> params;
    // Numbers and booleans arrive as texts and null as an empty text. The "big" value is 2^64 - 1,
    // which would lose its last digits if it were read as a double.
    ASSERT_TRUE(JavaBridge::decodeEnvelope(
        message(
            "m",
            R"({"n":42,"neg":-7,"big":18446744073709551615,"f":1.5,"t":true,"no":false,)"
            R"("z":null,"s":"Zo\u00EB \uD83C\uDF72","o":{"a":{"b":"c"}},"arr":[1,"x",[true]]})"),
        name, params));
    EXPECT_EQ(name, "m");
    ASSERT_NE(params, nullptr);

    BridgeValue expected = BridgeValue::dictionary();
    expected.set("n", "42")
        .set("neg", "-7")
        .set("big", "18446744073709551615")
        .set("f", "1.5")
        .set("t", "true")
        .set("no", "false")
        .set("z", "")
        .set("s", "Zo\xC3\xAB \xF0\x9F\x8D\xB2")
        .set("o", BridgeValue::dictionary().set("a", BridgeValue::dictionary().set("b", "c")))
        .set("arr", BridgeValue::array().append("1").append("x").append(
                        BridgeValue::array().append("true")));
    EXPECT_TRUE(*params == expected);
    EXPECT_EQ(params->find("o")->find("a")->getText("b"), "c");
    EXPECT_EQ(params->getText("o", "fallback"), "fallback") << "a dictionary is no text";
}

TEST_F(JavaBridgeTest, ParametersThatAreNoDictionaryArriveAsNone) {
    const std::string cases[] = {
        R"({"calling_method_name":"m"})",
        message("m", "[1,2]"),
        message("m", R"("text")"),
        message("m", "null"),
    };
    for (const std::string& envelope : cases) {
        std::string name;
        // Starts out non-null, so the test also proves that decodeEnvelope resets the pointer and
        // doesn't just leave it alone. The envelope itself still counts as valid.
        std::shared_ptr<const BridgeValue> params = std::make_shared<BridgeValue>();
        EXPECT_TRUE(JavaBridge::decodeEnvelope(envelope, name, params)) << envelope;
        EXPECT_EQ(params, nullptr) << envelope;
    }
}

TEST_F(JavaBridgeTest, BadEnvelopesAreLoggedAndDropped) {
    auto* listener = Listener::create("A", &order_);
    scene_->addChild(listener);
    // The 100000 open brackets would exhaust the stack of a parser that recurses without a limit.
    // The last two envelopes are ordinary literals because a raw string would keep \xC3 as four
    // characters.
    const std::string cases[] = {
        "",
        "not json",
        R"({"calling_method_params":{}})",
        R"({"calling_method_name":5})",
        R"(["m"])",
        std::string(100000, '['),
        "{\"calling_method_name\":\"m\",\"calling_method_params\":{\"k\":\"\xC3(\"}}",
        "{\"calling_method_name\":\"m\xED\xA0\x80\"}",  // a surrogate written as UTF-8
    };
    for (const std::string& envelope : cases) {
        engine::LogCapture log;
        JavaBridge::getInstance()->receiveMessage(envelope);
        // The frame gives a wrongly accepted message the chance to reach the listener, so the
        // empty list at the end means something.
        frame();
        EXPECT_EQ(log.lines().size(), 1u) << envelope.substr(0, 40);
    }
    EXPECT_TRUE(listener->heard.empty());
}

TEST_F(JavaBridgeTest, AMessageRunsOnTheTargetAtTheNextFrame) {
    auto* listener = Listener::create("A", &order_);
    scene_->addChild(listener);

    // The message comes from another thread, which is joined first. That the listener has heard
    // nothing by then shows that receiveMessage doesn't run the handler on the caller's thread.
    std::thread javaThread(
        [] { JavaBridge::getInstance()->receiveMessage(message("m", R"({"k":"v"})")); });
    javaThread.join();
    EXPECT_TRUE(listener->heard.empty());
    frame();
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0].sender, listener);
    EXPECT_TRUE(listener->heard[0].hadParams);
    EXPECT_EQ(listener->heard[0].params.getText("k"), "v");
    EXPECT_EQ(listener->heard[0].thread, std::this_thread::get_id());

    JavaBridge::getInstance()->receiveMessage(R"({"calling_method_name":"m"})");
    // A name without a handler is skipped and doesn't disturb the message before it. The second
    // frame would reveal a message that is delivered twice.
    JavaBridge::getInstance()->receiveMessage(R"({"calling_method_name":"unknown"})");
    frame();
    frame();
    ASSERT_EQ(listener->heard.size(), 2u);
    EXPECT_FALSE(listener->heard[1].hadParams);
}

// The title menu stays, paused, under the screens pushed over it; what the Java side sends it
// meanwhile is handled at the next frame all the same, not when the menu comes back.
TEST_F(JavaBridgeTest, AScreenUnderAPushedOneStillHearsAtTheNextFrame) {
    auto* menu = Listener::create("A", &order_);
    scene_->addChild(menu);
    engine::Director::getInstance()->pushScene(engine::Scene::create());
    frame();
    // Makes sure the menu really is paused; otherwise the delivery below would prove nothing. Both
    // messages then have to arrive in the same frame.
    ASSERT_FALSE(menu->isRunning());

    JavaBridge::getInstance()->receiveMessage(message("m", "{}"));
    JavaBridge::getInstance()->receiveMessage(message("m", "{}"));
    frame();
    EXPECT_EQ(menu->heard.size(), 2u);
}

TEST_F(JavaBridgeTest, TheFirstRegistrationOfANameTakesTheMessage) {
    auto* first = Listener::create("A", &order_);
    auto* second = Listener::create("B", &order_);
    scene_->addChild(second);  // drawing order does not matter, registration order does
    scene_->addChild(first);

    JavaBridge::getInstance()->receiveMessage(message("m", "{}"));
    frame();
    EXPECT_EQ(order_, std::vector<std::string>{"A"});

    // With "A" gone, the next registration of the name takes over, so order_ grows by "B". Until
    // then "B" got nothing, as a message goes to one handler only.
    JavaBridge::getInstance()->removeHandlersInGroup("A");
    JavaBridge::getInstance()->receiveMessage(message("m", "{}"));
    frame();
    EXPECT_EQ(order_, (std::vector<std::string>{"A", "B"}));
}

TEST_F(JavaBridgeTest, NothingReachesATargetDestroyedOrRemovedBeforeTheNextFrame) {
    auto* doomed = Listener::create("A", &order_);
    scene_->addChild(doomed);
    // create() left a reference in the autorelease pool. The frame releases it, so that
    // removeChild below destroys the node at once.
    frame();  // only the scene holds it now
    JavaBridge::getInstance()->receiveMessage(message("m", "{}"));
    // Draining the queue without running a frame stops the message halfway: its delivery is
    // already scheduled when the target disappears. The check uses order_, because doomed can no
    // longer be read.
    engine::drainMainThreadQueue();  // the delivery now waits for the next frame
    scene_->removeChild(doomed);     // its last reference: destroyed
    frame();
    EXPECT_TRUE(order_.empty());

    auto* left = Listener::create("B", &order_);
    scene_->addChild(left);
    JavaBridge::getInstance()->receiveMessage(message("m", "{}"));
    engine::drainMainThreadQueue();
    JavaBridge::getInstance()->removeHandlersInGroup("B");  // alive, but no longer listening
    frame();
    EXPECT_TRUE(order_.empty());
    EXPECT_TRUE(left->heard.empty());
}

TEST_F(JavaBridgeTest, TheStandInJavaSideAnswersWithAUserAgent) {
    JavaBridge::getInstance()->setJavaSide(nullptr);  // the stand-in
    auto* menu = VorlixScene::create("MainScene");
    scene_->addChild(menu);

    JavaBridge::getInstance()->sendMessage("connectGApiClient", BridgeValue::dictionary());
    JavaBridge::getInstance()->sendMessage("fetchUserAgent", BridgeValue::dictionary());
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), "");
    frame();
    const std::string agent = UserProfile::getInstance()->getUserAgent();
    EXPECT_EQ(agent, bridge::StandInJavaSide::defaultUserAgent());
    // "Kolbaro/VERSION (OS; ARCH)" of this machine.
    EXPECT_EQ(agent.rfind(std::string("Kolbaro/") + KOLBARO_VERSION + " (Linux; ", 0), 0u) << agent;
    EXPECT_EQ(agent.back(), ')');
    // The agent has to survive a restart, so keeping it only until the next start would not be
    // enough.
    restart();
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), agent);
}

}  // namespace
