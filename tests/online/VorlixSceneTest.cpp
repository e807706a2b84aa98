/*
 * Feeds JSON envelopes to the Java bridge and checks what the living screens make of them: a user
 * agent is stored, a device registration is ignored, and a game account is sent on to a server
 * once the player is signed in. Creating a screen registers its handlers and destroying it removes
 * them, so a message needs a living screen to have an effect. The bridge does not run a handler
 * inside the call that receives the message, so a frame has to pass before a test looks at the
 * result.
 */
#include "online/VorlixScene.h"

#include "engine/base/Log.h"
#include "engine/core/Scene.h"
#include "online/OnlineFixture.h"

using namespace online_test;
using bridge::BridgeValue;
using bridge::JavaBridge;

namespace {

class VorlixSceneTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        scene_ = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene_);
    }
    void frame() { engine::Director::getInstance()->mainLoop(1.f / 60.f); }
    // The last test calls receiveMessage directly instead, because it has to remove a screen
    // between the queue run and the frame.
    void receive(const std::string& envelope) {
        JavaBridge::getInstance()->receiveMessage(envelope);
        frame();
    }
    // A profile with a user agent, saved, as an earlier run left it.
    void storeAgent(const std::string& agent) {
        UserProfile::getInstance()->setID("u-1");
        UserProfile::getInstance()->setUserAgent(agent);
        UserProfile::getInstance()->saveData();
    }

    engine::Scene* scene_ = nullptr;
};

TEST_F(VorlixSceneTest, ScreensRegisterThreeHandlersUntilTheyAreDestroyed) {
    auto* menu = VorlixScene::create("MainScene");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getGroupName(), "MainScene");
    // The handlers are there before addChild: creating the screen is enough to register them.
    EXPECT_EQ(JavaBridge::getInstance()->handlerCount(), 3u);
    scene_->addChild(menu);
    frame();  // the frame that made it ends: only the scene holds it
    // The scene holds the last reference, so this call destroys the screen at once and the count
    // drops without another frame.
    scene_->removeChild(menu);
    EXPECT_EQ(JavaBridge::getInstance()->handlerCount(), 0u);
}

TEST_F(VorlixSceneTest, OnlyANonEmptyUserAgentTextIsStored) {
    struct Case {
        const char* envelope;
        const char* agentAfter;
    };
    // A number counts as text, so 12 is stored as "12", while an object or an empty text leaves
    // the old agent in place. Parameters that are missing or come as an array are tolerated too.
    const Case cases[] = {
        {R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":"New/2"}})",
         "New/2"},
        {R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":""}})",
         "Old/1"},
        {R"({"calling_method_name":"setUserAgent","calling_method_params":{}})", "Old/1"},
        {R"({"calling_method_name":"setUserAgent"})", "Old/1"},
        {R"({"calling_method_name":"setUserAgent","calling_method_params":["New/2"]})", "Old/1"},
        {R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":{"a":"b"}}})",
         "Old/1"},
        {R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":12}})",
         "12"},
    };
    auto* menu = VorlixScene::create("MainScene");
    scene_->addChild(menu);
    for (const Case& c : cases) {
        // Stored afresh for each case, so "Old/1" afterwards means this envelope changed nothing,
        // whatever the case before it saved.
        storeAgent("Old/1");
        receive(c.envelope);
        restart();  // what was saved
        EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), c.agentAfter) << c.envelope;
    }
}

TEST_F(VorlixSceneTest, ARegisterDeviceMessageChangesNothing) {
    auto* board = VorlixScene::create("BubbleMain");
    scene_->addChild(board);
    storeAgent("Old/1");
    // Comparing the whole stored profile also catches a change to a field that has no check of its
    // own below.
    const std::string before = storedProfile();
    receive(
        R"({"calling_method_name":"registerDevice","calling_method_params":{"user-agent":"X","id":"y"}})");
    receive(R"({"calling_method_name":"registerDevice"})");
    EXPECT_EQ(storedProfile(), before);
    EXPECT_EQ(UserProfile::getInstance()->getID(), "u-1");
    EXPECT_FALSE(VorlixProfileManager::isVorlixInitialized());
}

TEST_F(VorlixSceneTest, APlayGamesAccountGoesToTheServerOnlyWhileSignedIn) {
    ProfileServer server;
    useServer(server);
    storeAgent("Old/1");
    auto* menu = VorlixScene::create("MainScene");
    scene_->addChild(menu);
    const std::string account =
        R"({"calling_method_name":"getPlayGameUserInfo","calling_method_params":{"userID":"g-9",)"
        R"("firstname":"Ann","lastname":"Lee","name":"Ann Lee","email":"a@example.com",)"
        R"("Gender":"female","Location":"Riga","image":"https://img.example/a.png"}})";

    receive(account);
    settle(server);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(UserProfile::getInstance()->getGoogleId(), "");

    GPGSManager::isSignedIn = true;
    receive(R"({"calling_method_name":"getPlayGameUserInfo"})");  // no account: ignored
    settle(server);
    EXPECT_TRUE(server.requests().empty());

    // Capturing starts after the ignored messages, so the name found in the log comes from the
    // accepted account.
    engine::LogCapture log;
    receive(account);
    settle(server);
    EXPECT_TRUE(log.contains("Ann Lee"));
    auto paths = server.paths();
    // The client starts with its log-in, then sends the update and logs in again to upload.
    ASSERT_GE(paths.size(), 2u);
    EXPECT_NE(std::find(paths.begin(), paths.end(), "POST /apps/user"), paths.end());
    // The search above guarantees at least one such request; without it this loop could pass by
    // checking nothing. Comparing with a one-element list also fails if a parameter is sent twice.
    for (const auto& request : server.requests())
        if (request.path == "/apps/user") {
            EXPECT_EQ(request.param("gp_id"), std::vector<std::string>{"g-9"});
            EXPECT_EQ(request.param("location"), std::vector<std::string>{"Riga"});
        }
    EXPECT_EQ(UserProfile::getInstance()->getGoogleId(), "g-9");
}

TEST_F(VorlixSceneTest, WithTheTitleMenuGoneTheBoardHearsAndWithNoScreenNobodyDoes) {
    auto* menu = VorlixScene::create("MainScene");
    auto* board = VorlixScene::create("BubbleMain");
    scene_->addChild(menu);
    scene_->addChild(board);
    frame();  // only the scene holds them now
    storeAgent("Old/1");

    // Sent to the menu, which is destroyed before the next frame: nobody handles it.
    JavaBridge::getInstance()->receiveMessage(
        R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":"Lost/1"}})");
    // Running the queue while the menu is still alive gets the message addressed to it. If the
    // menu were removed first, the board could receive the text, as it does with the next message.
    engine::drainMainThreadQueue();
    scene_->removeChild(menu);
    frame();
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), "Old/1");

    receive(
        R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":"Board/1"}})");
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), "Board/1");

    // No screen is left, so the next message must leave "Board/1" as it is.
    scene_->removeChild(board);
    receive(
        R"({"calling_method_name":"setUserAgent","calling_method_params":{"user-agent":"Nobody/1"}})");
    EXPECT_EQ(UserProfile::getInstance()->getUserAgent(), "Board/1");
}

}  // namespace
