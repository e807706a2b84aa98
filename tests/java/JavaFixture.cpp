/*
 * Runs tests against a live Java VM: C++ calls static methods of a Java probe class and of the
 * bridge classes through JNI, and Recorder notes what arrives on the native side. SetUp starts the
 * app through its entry function and then installs the probe; TearDown undoes the shared state. A
 * local reference frame, opened first and closed last, encloses each test. Calls into Java are
 * followed by a check that turns a pending exception into a test failure.
 */
#include "java/JavaFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/MainThread.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/storage/UserDefault.h"
#include "online/GPGSManager.h"
#include "online/UserProfile.h"
#include "online/VorlixProfileManager.h"
#include "platform/bridge/JavaBridge.h"
#include "platform/jni/JniText.h"
#include "platform/levels/LevelProgress.h"
#include "platform/push/JavaPushIds.h"
#include "platform/push/PluginRegistry.h"
#include "platform/store/StoreController.h"
#include "shell/AppInit.h"
#include "shell/MainScene.h"

namespace java_test {

namespace {
const char* const kProbe = "org/kolbaro/probe/BridgeProbe";
const char* const kRecorderGroup = "Recorder";

// Fails the test (and clears it) when a Java exception is pending.
void expectNoException(JNIEnv* env, const char* call) {
    // A pending exception has to be cleared before most other JNI calls are allowed. The failure
    // added here is not fatal, so the caller goes on and must cope with a null result.
    std::string what;
    if (jni::takeException(env, &what)) ADD_FAILURE() << call << " threw " << what;
}
}  // namespace

void JavaTest::SetUp() {
    ASSERT_NE(env(), nullptr) << "no Java VM";
    // The test thread stays attached: the local references a test makes go with its frame.
    ASSERT_EQ(env()->PushLocalFrame(64), JNI_OK);
    OnlineTest::SetUp();
    VorlixProfileManager::setVorlixInitialized(false);
    // The profile client talks to a closed port on this machine.
    engine::Config::getInstance()->setOverride("profileBaseUrl", "http://127.0.0.1:9/");
    engine::Config::getInstance()->setOverride("profileTestBaseUrl", "http://127.0.0.1:9/");
    {
        // The capture lives only in this block, so entryLog_ holds just the lines logged around
        // the entry call.
        engine::LogCapture log;
        jclass objectClass = env()->FindClass("java/lang/Object");
        // AllocObject creates the object without running a constructor; a plain Object is all the
        // entry function gets as its activity.
        jobject activity = env()->AllocObject(objectClass);
        kolbaro_app_init(env(), activity);
        env()->DeleteLocalRef(activity);
        env()->DeleteLocalRef(objectClass);
        entryLog_ = log.lines();
    }
    jmethodID install = env()->GetStaticMethodID(probeClass(), "install", "()V");
    env()->CallStaticVoidMethod(probeClass(), install);
    expectNoException(env(), "BridgeProbe.install");
}

void JavaTest::TearDown() {
    // Comes first, so that answers still under way from Java can arrive before the objects they
    // may concern are taken down.
    push::JavaPushIds::waitForAnswers(10);
    delete engine::Application::getInstance();
    OnlineTest::TearDown();
    VorlixProfileManager::setVorlixInitialized(false);
    progression::LevelProgress::destroyInstance();
    store::StoreController::shutdown();
    engine::Config::getInstance()->reset();
    // Last, because the calls above may still use the test's references. Null means that no
    // reference is carried out of the frame.
    if (env()) env()->PopLocalFrame(nullptr);
}

void JavaTest::frame() {
    // A fixed step of a sixtieth of a second makes runs independent of the machine's speed: 60
    // frames are one second of game time.
    engine::Director::getInstance()->mainLoop(1.f / 60.f);
}

void JavaTest::frames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

MainScene* JavaTest::launchToTitleMenu() {
    engine::Application::getInstance()->applicationDidFinishLaunching();
    // Splash and poster, 5 s each, and their fades: well under 1000 frames.
    for (int i = 0; i < 1000; ++i) {
        frame();
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // During a fade the running scene is the transition itself. Skipping it means the menu is
        // returned only once it stands in a scene of its own.
        if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) continue;
        for (engine::Node* child : scene->getChildren())
            if (auto* menu = dynamic_cast<MainScene*>(child)) return menu;
    }
    return nullptr;
}

jclass JavaTest::probeClass() {
    // Kept across tests, so it has to be a global reference: a local one would end with the test's
    // frame and leave a stale pointer for the next. After a failed lookup it stays null and the
    // next call tries again.
    static jclass found = nullptr;
    if (!found) {
        jclass local = env()->FindClass(kProbe);
        expectNoException(env(), "FindClass BridgeProbe");
        if (local) found = static_cast<jclass>(env()->NewGlobalRef(local));
    }
    return found;
}

std::vector<std::string> JavaTest::probeReceived() {
    jmethodID method = env()->GetStaticMethodID(probeClass(), "received", "()[Ljava/lang/String;");
    auto array = static_cast<jobjectArray>(env()->CallStaticObjectMethod(probeClass(), method));
    expectNoException(env(), "BridgeProbe.received");
    std::vector<std::string> names;
    // A null array ends the loop at once and gives an empty list.
    for (jsize i = 0; array && i < env()->GetArrayLength(array); ++i) {
        auto item = static_cast<jstring>(env()->GetObjectArrayElement(array, i));
        std::string name;
        EXPECT_TRUE(jni::toUtf8(env(), item, &name));
        names.push_back(name);
        // Released on each pass, so that a long list does not pile up references in the test's
        // frame.
        env()->DeleteLocalRef(item);
    }
    if (array) env()->DeleteLocalRef(array);
    return names;
}

std::string JavaTest::probeWriteEnvelope(const std::string& name, const std::string& key,
                                         const std::string& value) {
    jmethodID method = env()->GetStaticMethodID(
        probeClass(), "writeEnvelope",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;");
    // The result and the three argument strings are local references that nobody deletes here;
    // they go when the test's frame is popped.
    auto text = static_cast<jstring>(env()->CallStaticObjectMethod(
        probeClass(), method, javaText(name), javaText(key), javaText(value)));
    expectNoException(env(), "BridgeProbe.writeEnvelope");
    std::string envelope;
    EXPECT_TRUE(jni::toUtf8(env(), text, &envelope));
    return envelope;
}

// Takes a Java string rather than UTF-8 text, so a test can pass one built by javaUnits().
void JavaTest::probeSendRawFromThread(jstring envelope) {
    jmethodID method =
        env()->GetStaticMethodID(probeClass(), "sendRawFromThread", "(Ljava/lang/String;)V");
    env()->CallStaticVoidMethod(probeClass(), method, envelope);
    expectNoException(env(), "BridgeProbe.sendRawFromThread");
}

void JavaTest::probeSendFromThreads(int threads, int each) {
    jmethodID method = env()->GetStaticMethodID(probeClass(), "sendFromThreads", "(II)V");
    env()->CallStaticVoidMethod(probeClass(), method, threads, each);
    expectNoException(env(), "BridgeProbe.sendFromThreads");
}

std::string JavaTest::javaUserAgent() {
    jclass agent = env()->FindClass("org/kolbaro/bridge/UserAgent");
    if (!agent) {
        // A failed lookup leaves an exception pending; it is reported and cleared here before
        // returning the empty string.
        expectNoException(env(), "FindClass UserAgent");
        return "";
    }
    jmethodID get = env()->GetStaticMethodID(agent, "get", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(env()->CallStaticObjectMethod(agent, get));
    expectNoException(env(), "UserAgent.get");
    std::string out;
    EXPECT_TRUE(jni::toUtf8(env(), text, &out));
    return out;
}

// Copies the UTF-16 units unchecked, so it can build strings, such as one with a lone surrogate,
// that valid UTF-8 cannot express. The length is in units, not bytes.
jstring JavaTest::javaUnits(const std::u16string& units) {
    return env()->NewString(reinterpret_cast<const jchar*>(units.data()),
                            static_cast<jsize>(units.size()));
}

jstring JavaTest::javaText(const std::string& utf8) {
    jstring text = jni::newString(env(), utf8);
    EXPECT_NE(text, nullptr) << "not UTF-8: " << utf8;
    return text;
}

void JavaTest::bridgeSendToNative(jstring envelope) {
    jclass bridgeClass = env()->FindClass("org/kolbaro/bridge/Bridge");
    // A fatal failure only returns from this helper; the calling test goes on.
    ASSERT_NE(bridgeClass, nullptr);
    jmethodID send = env()->GetStaticMethodID(bridgeClass, "sendToNative", "(Ljava/lang/String;)V");
    env()->CallStaticVoidMethod(bridgeClass, send, envelope);
    expectNoException(env(), "Bridge.sendToNative");
    env()->DeleteLocalRef(bridgeClass);
}

Recorder* Recorder::create(const std::vector<std::string>& names) {
    auto* node = new Recorder();
    // The pool owns the new node, so the caller must add it to a parent or retain it to keep it
    // past the pool's next clearing.
    node->autorelease();
    for (const std::string& name : names)
        bridge::JavaBridge::getInstance()->addHandler(
            kRecorderGroup, name, node,
            [node, name](engine::Node*, const bridge::BridgeValue* params) {
                // The flag tells a call without parameters from one with an empty value, as both
                // store a default-looking value. The handler holds a bare pointer to the node,
                // which is why the destructor has to remove it.
                node->heard.push_back(
                    {name, params != nullptr, params ? *params : bridge::BridgeValue()});
            });
    return node;
}

Recorder::~Recorder() {
    // Removes by group, and the group name is shared: keep only one Recorder alive at a time, or
    // the first to go silences the others.
    bridge::JavaBridge::getInstance()->removeHandlersInGroup(kRecorderGroup);
}

}  // namespace java_test
