/*
 * Runs the profile client against the fake server and checks the requests that arrive, the events
 * posted and the profile that is stored. Creating the client sets it going: without a stored id it
 * asks for an anonymous profile and then logs in, with one it goes straight to the login, and an
 * accepted update leads to a login that uploads the score. Answers are handled on the main thread,
 * so settle has to run before their effects are checked. Where a test needs a stored profile, it
 * makes that first and points the client at the server afterwards; restart() then shows what was
 * saved.
 */
#include "online/VorlixProfileManager.h"
#include "platform/bridge/StandInJavaSide.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <thread>

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "online/OnlineFixture.h"
#include "online/PushHandlers.h"

using namespace online_test;

namespace {

// Letters, digits and dashes only, so form encoding leaves them as they are and whole bodies can
// be compared as text.
const char* const kPushId = "push-user-1";
const char* const kPushRegId = "reg-1";

// Adds a stored profile and event counters to the shared set-up. The counters start afresh with
// each test object, not with restart(), so within one test they add up.
class ProfileClientTest : public OnlineTest {
  protected:
    // A profile already on the server, as a later run finds it.
    void storeProfileWithId(const std::string& id) {
        // Saves and then restarts, so the next getInstance reads the profile from the store. The
        // restart also destroys both clients and puts the server address back to the configured
        // one: useServer and settings on the HTTP client have to come after this call.
        UserProfile* profile = UserProfile::getInstance();
        profile->setID(id);
        profile->setUserName("Guest 7");
        profile->setPushId(kPushId);
        profile->setPushRegId(kPushRegId);
        profile->setUserAgent("Agent/2.0 (Linux; Android 13)");
        profile->saveData();
        restart();
    }
    // Counts the two events of the client and keeps a copy of the leaderboard page's "total".
    void listenForEvents() {
        // The listeners hold this and stay on the director's dispatcher, which restart() does not
        // reset. A loop that calls this once per case has to reset the director in between, or one
        // event would be counted several times.
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addCustomEventListener(VorlixProfileManager::kScoresUploadedEvent,
                                           [this](engine::EventCustom* event) {
                                               ++scoresUploaded_;
                                               EXPECT_EQ(event->getUserData(), nullptr);
                                           });
        dispatcher->addCustomEventListener(
            VorlixProfileManager::kLeaderboardFetchedEvent, [this](engine::EventCustom* event) {
                ++leaderboardsFetched_;
                // The event hands over the parsed page as an untyped pointer, so this cast has to
                // match what the client posts.
                auto* doc = static_cast<rapidjson::Document*>(event->getUserData());
                ASSERT_NE(doc, nullptr);
                leaderboardTotal_ = (*doc)["total"].GetInt();
            });
    }
    static std::string publisher() { return engine::Config::getInstance()->getString("publisher"); }

    int scoresUploaded_ = 0;
    int leaderboardsFetched_ = 0;
    // -1 tells a page that never came from one with a total of 0.
    int leaderboardTotal_ = -1;
};

TEST_F(ProfileClientTest, FirstRunAsksForAnAnonymousProfileThenLogsIn) {
    ProfileServer server;
    useServer(server);
    UserProfile* profile = UserProfile::getInstance();  // nothing stored yet
    // Set before the client exists: with a user agent known, its first request goes out without
    // waiting and needs these values by then.
    profile->setPushId(kPushId);
    profile->setPushRegId(kPushRegId);
    profile->setUserAgent("Agent/1.0 (Linux; Android 13)\r\nX-Injected: yes");

    VorlixProfileManager::getInstance();
    settle(server);

    auto requests = server.requests();
    ASSERT_EQ(server.paths(), (std::vector<std::string>{
                                  "POST /apps/" + std::string(kGameId) + "/user",
                                  "POST /apps/user/login",
                              }));
    // Comparing the whole body fixes the order of the fields as well as their values. The
    // publisher is read from the configuration, so a change there does not break the test.
    EXPECT_EQ(requests[0].body,
              "gameId=" + std::string(kGameId) +
                  "&pushId=push-user-1&pushRegId=reg-1&publisherId=" + publisher());
    // The agent comes from outside: its line break cannot start a header of its own.
    EXPECT_EQ(requests[0].header("user-agent"), "Agent/1.0 (Linux; Android 13)X-Injected: yes");
    EXPECT_FALSE(requests[0].hasHeader("X-Injected"));
    // u-100 is the id in the fake server's default answer, so the login must be built after that
    // answer has been copied into the profile.
    EXPECT_EQ(requests[1].body, "userId=u-100&gameId=" + std::string(kGameId) +
                                    "&pushId=push-user-1&pushRegId=reg-1");
    EXPECT_TRUE(requests[1].hasHeader("user-agent"));

    EXPECT_EQ(profile->getID(), "u-100");
    EXPECT_EQ(profile->getUserName(), "Guest 100");
    restart();  // it was saved
    EXPECT_EQ(UserProfile::getInstance()->getID(), "u-100");
    EXPECT_EQ(UserProfile::getInstance()->getUserName(), "Guest 100");
}

TEST_F(ProfileClientTest, AnAnonymousAnswerWithEmptyTextsKeepsTheFieldsButSavesAndLogsIn) {
    ProfileServer server;
    // The status alone decides that the answer counts. The empty id and the number given as a name
    // are both skipped, so those fields stay as they were.
    server.answer("anon", 200, R"({"status":"success","userId":"","userName":7})");
    useServer(server);
    UserProfile::getInstance()->setUserName("Chosen before");

    VorlixProfileManager::getInstance();
    settle(server);

    EXPECT_EQ(server.paths().size(), 2u);
    EXPECT_EQ(server.requests().back().path, "/apps/user/login");
    EXPECT_EQ(UserProfile::getInstance()->getID(), "");
    EXPECT_EQ(UserProfile::getInstance()->getUserName(), "Chosen before");
    // The profile in memory holds this name anyway; the stored text is what shows that saving took
    // place.
    EXPECT_NE(storedProfile().find("Chosen before"), std::string::npos);
}

TEST_F(ProfileClientTest, ALaterRunLogsInWithTheStoredIdOnly) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);

    VorlixProfileManager::getInstance();
    settle(server);

    ASSERT_EQ(server.paths(), std::vector<std::string>{"POST /apps/user/login"});
    EXPECT_EQ(server.requests()[0].body, "userId=stored-7&gameId=" + std::string(kGameId) +
                                             "&pushId=push-user-1&pushRegId=reg-1");
    EXPECT_EQ(server.requests()[0].header("user-agent"), "Agent/2.0 (Linux; Android 13)");
    // The login at start does not ask for the score upload, which is why no score request follows
    // it above.
    EXPECT_FALSE(VorlixProfileManager::getInstance()->isUploadScoreAfterLogin());
}

TEST_F(ProfileClientTest, ProfileUpdateAnswersDecideTheIdAndTheNextLogin) {
    // The follow-ups tell the outcomes apart: a missing newUserId keeps the id and goes on to
    // login and score, a usable one replaces the id first, and an empty one, one that is no text
    // or a failed status ends the chain.
    struct Case {
        const char* name;
        const char* answer;
        const char* idAfter;
        std::vector<std::string> followUps;  // after the update request
    };
    const std::string scorePath = "POST /apps/score/" + std::string(kGameId);
    const Case cases[] = {
        {"no newUserId",
         R"({"status":"success"})",
         "stored-7",
         {"POST /apps/user/login", scorePath}},
        {"a new id",
         R"({"status":"success","newUserId":"g-42"})",
         "g-42",
         {"POST /apps/user/login", scorePath}},
        {"an empty new id", R"({"status":"success","newUserId":""})", "stored-7", {}},
        {"a new id that is no text", R"({"status":"success","newUserId":42})", "stored-7", {}},
        {"a failed answer", R"({"status":"error","newUserId":"g-43"})", "stored-7", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeProfileWithId("stored-7");
        // The score upload reads this key, so 1234 has to turn up in the body as score=1234.
        engine::UserDefault::getInstance()->setIntegerForKey("HScore", 1234);
        ProfileServer server;
        server.answer("update", 200, c.answer);
        useServer(server);
        VorlixProfileManager::getInstance();  // logs in, no upload
        settle(server);
        // The login at start is request 0, so before is 1: the update lands at index 1, and a
        // login and a score at 2 and 3.
        const size_t before = server.requests().size();

        VorlixProfileManager::getInstance()->updateVorlixProfile();
        // The longest chain here is update, login, score: three steps, within settle's default of
        // four rounds.
        settle(server);

        auto paths = server.paths();
        // Ends the test if the update never went out, as the index and the iterator range below
        // would then pass the end.
        ASSERT_GE(paths.size(), before + 1);
        EXPECT_EQ(paths[before], "POST /apps/user");
        EXPECT_EQ(std::vector<std::string>(paths.begin() + before + 1, paths.end()), c.followUps);
        EXPECT_EQ(UserProfile::getInstance()->getID(), c.idAfter);
        auto requests = server.requests();
        if (c.followUps.size() == 2) {
            // The login already carries the new id, for instance g-42, so the profile has to
            // change before the login is built.
            EXPECT_EQ(requests[before + 1].param("userId"), std::vector<std::string>{c.idAfter});
            EXPECT_EQ(requests[before + 2].body, "score=1234");
        }
        restart();
        EXPECT_EQ(UserProfile::getInstance()->getID(), c.idAfter) << "the id was not saved";
        // The check above created a profile object again; this drops it, so the next case starts
        // with nothing in memory.
        restart();
    }
}

TEST_F(ProfileClientTest, APlayGamesAccountIsCopiedSavedAndSentInFieldOrder) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);
    VorlixProfileManager::getInstance();
    settle(server);
    const size_t before = server.requests().size();

    bridge::BridgeValue account = bridge::BridgeValue::dictionary();
    // The account's keys differ from the form's fields in name and order: userID is set first here
    // but sent last, as gp_id, and name becomes userName.
    account.set("userID", "g-player-1")
        .set("firstname", "Ann")
        .set("lastname", "Lee")
        .set("name", "Ann Lee")
        .set("email", "ann@example.com")
        .set("Gender", "female")
        .set("image", "https://img.example/ann.png");  // no "Location": it is emptied
    // Gives the location something to lose: an account without that key must send and store it
    // empty.
    UserProfile::getInstance()->setLocation("Old town");
    VorlixProfileManager::getInstance()->uploadGooglePlayProfile(account);
    settle(server);

    auto requests = server.requests();
    ASSERT_GT(requests.size(), before);
    EXPECT_EQ(requests[before].path, "/apps/user");
    // Form encoding turns a space into + and reserved characters into %XX, so Ann Lee becomes
    // Ann+Lee and @ becomes %40. Empty fields are sent too, as location shows.
    EXPECT_EQ(requests[before].body,
              "gameId=" + std::string(kGameId) +
                  "&firstName=Ann&lastName=Lee&email=ann%40example.com"
                  "&picture=https%3A%2F%2Fimg.example%2Fann.png&userName=Ann+Lee&gender=female"
                  "&location=&pushId=push-user-1&pushRegId=reg-1&gp_id=g-player-1");
    restart();
    UserProfile* profile = UserProfile::getInstance();
    EXPECT_EQ(profile->getGoogleId(), "g-player-1");
    EXPECT_EQ(profile->getUserName(), "Ann Lee");
    EXPECT_EQ(profile->getLocation(), "");
    EXPECT_EQ(profile->getPicture(), "https://img.example/ann.png");
}

TEST_F(ProfileClientTest, FormValuesArriveWholeWhateverTheyHold) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);
    VorlixProfileManager::getInstance();
    settle(server);
    const size_t before = server.requests().size();

    // Mixes characters that have a meaning in a form body with bytes outside ASCII. The letters b
    // and e after \x9C are written as escapes because a hex escape swallows each hex digit that
    // follows it; r is not one and can stand as it is.
    const std::string name = "Tom & Jerry = friends + more % 100 \xC3\x9C\x62\x65r \xE2\x9C\x93";
    const std::string email = "a+b&c=d@example.com";
    bridge::BridgeValue account = bridge::BridgeValue::dictionary();
    account.set("name", name).set("email", email).set("userID", "id with spaces");
    VorlixProfileManager::getInstance()->uploadGooglePlayProfile(account);
    settle(server);

    auto requests = server.requests();
    ASSERT_GT(requests.size(), before);
    const SeenRequest& update = requests[before];
    // param returns each value decoded for the field, so a list of one with the full text shows
    // that nothing was cut. Unescaped, the name would end after Tom and the rest would become
    // another field.
    EXPECT_EQ(update.param("userName"), std::vector<std::string>{name});
    EXPECT_EQ(update.param("email"), std::vector<std::string>{email});
    EXPECT_EQ(update.param("gp_id"), std::vector<std::string>{"id with spaces"});
    // The fields gameId to gp_id make eleven, sent even though this account sets just three of
    // them. An unescaped &c=d in the email would add a twelfth.
    EXPECT_EQ(update.params.size(), 11u) << update.body;
}

TEST_F(ProfileClientTest, TheScoreGoesUpOnceAfterALoginWithUploadAndCarriesTheCookies) {
    storeProfileWithId("stored-7");
    // A negative score has to be sent as it stands, not raised to zero.
    engine::UserDefault::getInstance()->setIntegerForKey("HScore", -15);
    const std::string cookieFile =
        engine::FileUtils::getInstance()->getWritablePath() + "vorlix.txt";
    // Has to follow storeProfileWithId, whose restart destroys the HTTP client this setting
    // belongs to.
    engine::HttpClient::getInstance()->enableCookies(cookieFile.c_str());
    ProfileServer server;
    server.setCookie("login", "vsession=abc123; Path=/");
    useServer(server);
    listenForEvents();
    VorlixProfileManager::getInstance();  // a login without upload
    settle(server);

    // Two logins asking for the upload are in flight; the first success uploads and clears it.
    VorlixProfileManager::getInstance()->userLogin(true);
    // Answers are handled only when the main thread pumps, so neither login can be finished by the
    // time the flag is checked.
    VorlixProfileManager::getInstance()->userLogin(true);
    EXPECT_TRUE(VorlixProfileManager::getInstance()->isUploadScoreAfterLogin());
    settle(server);

    const std::string scorePath = "POST /apps/score/" + std::string(kGameId);
    // One login from the start and two asked for here, but a single score request for both.
    EXPECT_EQ(server.paths(),
              (std::vector<std::string>{"POST /apps/user/login", "POST /apps/user/login",
                                        "POST /apps/user/login", scorePath}));
    auto requests = server.requests();
    const SeenRequest& score = requests.back();
    EXPECT_EQ(score.body, "score=-15");
    // Only the name and value go back to the server; Path is an instruction to the client and is
    // not repeated.
    EXPECT_EQ(score.header("Cookie"), "vsession=abc123");
    EXPECT_FALSE(score.hasHeader("user-agent"));
    EXPECT_EQ(scoresUploaded_, 1);
    EXPECT_FALSE(VorlixProfileManager::getInstance()->isUploadScoreAfterLogin());
}

TEST_F(ProfileClientTest, WithoutAStoredScoreTheUploadSendsZero) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);
    VorlixProfileManager::getInstance()->userLogin(true);
    settle(server);
    // The key was never set in this fresh directory, so 0 is what a missing score becomes. The
    // score follows the logins, so it is the last request.
    EXPECT_EQ(server.requests().back().body, "score=0");
}

TEST_F(ProfileClientTest, ScorePostAndLeaderboardGetShareAnAddressButNotAHandler) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);
    listenForEvents();
    VorlixProfileManager* client = VorlixProfileManager::getInstance();
    settle(server);

    // The arguments are offset, then limit: 10 and 5 become offset=10&limit=5.
    client->fetchLeaderboard(10, 5);
    settle(server);
    EXPECT_EQ(leaderboardsFetched_, 1);
    EXPECT_EQ(scoresUploaded_, 0);
    EXPECT_EQ(leaderboardTotal_, 1);
    // A copy, because requests() returns a temporary and a reference to its last element would
    // dangle.
    const SeenRequest page = server.requests().back();
    EXPECT_EQ(page.method, "GET");
    EXPECT_EQ(page.path, "/apps/score/" + std::string(kGameId));
    EXPECT_EQ(page.query, "offset=10&limit=5");
    EXPECT_FALSE(page.hasHeader("user-agent"));

    // Now the other way round: the upload event has to be posted while the page counter stays at
    // 1.
    client->updateScore(77);
    settle(server);
    EXPECT_EQ(scoresUploaded_, 1);
    EXPECT_EQ(leaderboardsFetched_, 1);

    // A score answer that is no success posts nothing; a page needs no "status", only JSON.
    server.answer("score", 200, R"({"status":"failed"})");
    server.answer("leaderboard", 200, "<html>busy</html>");
    // One bad answer for each of the two handlers; both counters must stay where they were.
    client->updateScore(78);
    client->fetchLeaderboard(0, 1);
    settle(server);
    EXPECT_EQ(scoresUploaded_, 1);
    EXPECT_EQ(leaderboardsFetched_, 1);
}

TEST_F(ProfileClientTest, BadAnswersAndDeadServersChangeNothing) {
    // Both ports are made outside the loop, so they stay taken by this test through all its cases.
    testing_support::SilentPort refused(false);
    testing_support::SilentPort neverAnswers(true);
    // About 260 KB of brackets: too deep for any reader of ours, once deep enough to overflow a
    // recursive parse's stack.
    const std::string nested = std::string(130000, '[') + std::string(130000, ']');
    // body is a plain pointer, so the nested text above has to live as long as the cases do. When
    // deadServer is set, the client's requests go there, and status and body play no part.
    struct Case {
        const char* name;
        int status;
        const char* body;
        const testing_support::SilentPort* deadServer;
    };
    const Case cases[] = {
        {"another status", 200, R"({"status":"fail","userId":"x-1","userName":"X"})", nullptr},
        {"status that is no text", 200, R"({"status":true,"userId":"x-1"})", nullptr},
        {"no status", 200, R"({"userId":"x-1"})", nullptr},
        {"not JSON", 200, "<html>Service Unavailable</html>", nullptr},
        {"JSON that is no object", 200, R"(["success"])", nullptr},
        {"an empty body", 200, "", nullptr},
        {"brackets nested 130,000 deep", 200, nested.c_str(), nullptr},
        {"HTTP 500", 500, R"({"status":"success","userId":"x-1","userName":"X"})", nullptr},
        {"a refused connection", 200, "", &refused},
        {"a server that never answers", 200, "", &neverAnswers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Needed in the dead-server cases too, since settle sends its sentinel here.
        ProfileServer server;
        server.answer("anon", c.status, c.body);
        useServer(server);
        if (c.deadServer) VorlixProfileManager::setBaseUrl(c.deadServer->url("/"));
        // Short time-outs only where the time-out is the failure: the answering servers' requests
        // keep the defaults, which a loaded machine never reaches on the loopback.
        auto* http = engine::HttpClient::getInstance();
        if (c.deadServer == &neverAnswers) {
            // settle's sentinel goes out behind the unanswered request, so the wait for it
            // includes this time-out.
            http->setTimeoutForConnect(1);
            http->setTimeoutForRead(1);
        }
        listenForEvents();

        VorlixProfileManager::getInstance();  // first run: the anonymous-profile request
        settle(server);
        EXPECT_EQ(UserProfile::getInstance()->getID(), "");
        EXPECT_EQ(storedProfile(), "") << "nothing is stored";
        // The anonymous request reaches this server unless a dead one took its place, hence 1 or
        // 0; a 2 would mean a login after a bad answer.
        EXPECT_EQ(server.paths().size(), c.deadServer ? 0u : 1u) << "no login follows";
        // The counters run on through the loop, so an event from an earlier case would show here
        // as well.
        EXPECT_EQ(scoresUploaded_ + leaderboardsFetched_, 0);

        // The next request still goes out, and a good answer is taken.
        server.answer("anon", 200, R"({"status":"success","userId":"u-2","userName":"G"})");
        // Put back before the retry, which goes to the answering server and should not be cut
        // short on a slow machine.
        http->setTimeoutForConnect(engine::HttpClient::kDefaultConnectTimeout);
        http->setTimeoutForRead(engine::HttpClient::kDefaultTotalTimeout);
        VorlixProfileManager::setBaseUrl(server.baseUrl());
        // The client exists already, so getInstance alone would send nothing; the request is asked
        // for directly.
        VorlixProfileManager::getInstance()->createAnonymousProfile();
        settle(server);
        EXPECT_EQ(UserProfile::getInstance()->getID(), "u-2");
        restart();  // the next case is a first run again
        // The retry stored u-2. The restart before this line drops it from memory, this takes it
        // out of the store, and the restart after it makes the next case read the store anew.
        engine::UserDefault::getInstance()->deleteValueForKey(UserProfile::kStoreKey);
        restart();
        engine::Director::getInstance()->reset();  // this case's listeners go
    }
}

// A new installation without a user agent: the client asks the Java side for it and its first
// requests carry it; a Java side that never answers lets them go without, after the wait.
TEST_F(ProfileClientTest, TheFirstRequestsWaitForTheUserAgent) {
    struct Case {
        bool javaSideAnswers;
        std::string agent;
    };
    const Case cases[] = {{true, bridge::StandInJavaSide::defaultUserAgent()}, {false, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.javaSideAnswers);
        // The framework has already run SetUp once, so each case closes that round and opens its
        // own, with a new directory and no stored agent. The framework closes the last one.
        TearDown();
        SetUp();
        // SetUp installed a Java side that records and never answers. With null the bridge answers
        // as StandInJavaSide does, hence the agent expected in that case.
        if (c.javaSideAnswers) bridge::JavaBridge::getInstance()->setJavaSide(nullptr);
        ProfileServer server;
        useServer(server);
        VorlixProfileManager::getInstance();
        EXPECT_TRUE(server.paths().empty()) << "nothing goes before the user agent is known";
        // Runs main-loop frames for longer than the client's wait, so the case without an answer
        // gets to send its requests too.
        settle(server);
        ASSERT_EQ(server.paths(), (std::vector<std::string>{
                                      "POST /apps/" + std::string(kGameId) + "/user",
                                      "POST /apps/user/login",
                                  }));
        // header gives an empty string for a missing header, which is what the case without an
        // answer expects.
        for (const auto& request : server.requests())
            EXPECT_EQ(request.header("user-agent"), c.agent) << request.path;
    }
}

TEST_F(ProfileClientTest, AnAnswerForAnOldUrlTableIsDropped) {
    ProfileServer server;
    useServer(server);
    UserProfile::getInstance()->setUserAgent("Agent/3.0");  // so the first request goes at once
    VorlixProfileManager::getInstance();  // the anonymous-profile request is on its way
    // The main thread has not pumped since the request was made, so its answer is handled after
    // this change, however fast the server is.
    VorlixProfileManager::setGameID("ffffffffffffffffffffffff");
    settle(server);
    EXPECT_EQ(UserProfile::getInstance()->getID(), "");
    // The one request is the anonymous-profile one; a login after it would mean that the late
    // answer had been accepted.
    EXPECT_EQ(server.paths().size(), 1u);
}

TEST_F(ProfileClientTest, TheUrlTableFollowsTheBaseAddressGameIdAndTestMode) {
    VorlixProfileManager::setBaseUrl("https://profiles.example/v1");  // the missing "/" is added
    VorlixProfileManager::setGameID("abc123");
    EXPECT_EQ(VorlixProfileManager::getAnonymousProfileUrl(),
              "https://profiles.example/v1/apps/abc123/user");
    EXPECT_EQ(VorlixProfileManager::getProfileUpdateUrl(), "https://profiles.example/v1/apps/user");
    EXPECT_EQ(VorlixProfileManager::getLoginUrl(), "https://profiles.example/v1/apps/user/login");
    EXPECT_EQ(VorlixProfileManager::getScoreUrl(), "https://profiles.example/v1/apps/score/abc123");
    EXPECT_EQ(VorlixProfileManager::getLeaderboardUrl(), VorlixProfileManager::getScoreUrl());

    // Passing false keeps the addresses set above; passing true replaces both the base address and
    // the game id with the configured test values.
    VorlixProfileManager::setTestMode(false);
    EXPECT_EQ(VorlixProfileManager::getLoginUrl(), "https://profiles.example/v1/apps/user/login");
    VorlixProfileManager::setTestMode(true);
    auto* config = engine::Config::getInstance();
    const std::string testBase = config->getString("profileTestBaseUrl");
    const std::string testGame = config->getString("profileTestGameId");
    EXPECT_EQ(VorlixProfileManager::getGameID(), testGame);
    // The configured base has to end in a slash, as the path is appended here without one.
    EXPECT_EQ(VorlixProfileManager::getAnonymousProfileUrl(),
              testBase + "apps/" + testGame + "/user");

    // These settings belong to the class, not to one client. Destroying the instance puts them
    // back, which is also how the fixture keeps one test's address out of the next.
    VorlixProfileManager::destroyInstance();  // back to the configured production address
    EXPECT_EQ(VorlixProfileManager::getLoginUrl(),
              config->getString("profileBaseUrl") + "apps/user/login");
}

TEST_F(ProfileClientTest, OnlyHttpsOrThisMachineIsEverAsked) {
    struct Case {
        const char* url;
        bool safe;
    };
    const Case cases[] = {
        {"https://api.vorlix.example/", true},
        {"HTTPS://API.VORLIX.EXAMPLE/", true},
        {"http://127.0.0.1:8080/", true},
        {"http://localhost/", true},
        {"http://[::1]:9000/", true},
        {"http://api.vorlix.example/", false},
        {"http://127.0.0.1.evil.example/", false},
        {"http://localhost:80@evil.example/", false},
        {"http://[::1].evil.example/", false},
        {"ftp://127.0.0.1/", false},
        {"https://", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VorlixProfileManager::isSafeBaseUrl(c.url), c.safe) << c.url;

    auto* config = engine::Config::getInstance();
    // The configured addresses go through the same check, so a value that the client would refuse
    // is noticed here.
    EXPECT_TRUE(VorlixProfileManager::isSafeBaseUrl(config->getString("profileBaseUrl")));
    EXPECT_TRUE(VorlixProfileManager::isSafeBaseUrl(config->getString("profileTestBaseUrl")));

    engine::LogCapture log;
    // Serves settle's sentinel only; the client is given the plain http address. settle also
    // outlasts the wait for a user agent, so the client has had its chance to send before the log
    // is read.
    ProfileServer server;
    VorlixProfileManager::setBaseUrl("http://api.vorlix.example/");
    VorlixProfileManager::getInstance();
    settle(server);
    EXPECT_TRUE(log.contains("not https"));
    EXPECT_FALSE(log.contains("api.vorlix.example")) << "addresses are configuration: not logged";
}

TEST_F(ProfileClientTest, ConnectGApiClientIsAskedForOnlyWhileSignedIn) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);
    VorlixProfileManager* client = VorlixProfileManager::getInstance();
    // Leaves only what the two calls below send, whatever the client sent when it started.
    sent_.clear();
    client->doAfterGPGSLogin();
    EXPECT_TRUE(sent_.empty());
    // Set by hand, because nothing in this build's Play Games manager ever signs in. The fixture
    // sets it back to false.
    GPGSManager::isSignedIn = true;
    client->doAfterGPGSLogin();
    // The list holds the complete envelope, so the empty parameter object is checked too, and its
    // single entry confirms that the call made while signed out added nothing.
    EXPECT_EQ(sent_,
              std::vector<std::string>{
                  R"({"calling_method_name":"connectGApiClient","calling_method_params":{}})"});
}

TEST_F(ProfileClientTest, ASocialNetworkRecordIsCopiedWithItsNestedFields) {
    storeProfileWithId("stored-7");
    ProfileServer server;
    useServer(server);
    VorlixProfileManager* client = VorlixProfileManager::getInstance();
    UserProfile* profile = UserProfile::getInstance();
    // Starting values that the first record has to replace, as it brings both fields.
    profile->setLocation("Kept");
    profile->setPicture("kept.png");

    // Two values lie deeper than the rest, at location.name and picture.data.url. last_name is
    // left out, and the last name is then empty.
    client->fetchDetailsFBCallback(
        R"({"first_name":"Bo","name":"Bo K","id":"fb-9","location":{"name":"Riga"},)"
        R"("picture":{"data":{"url":"https://img.example/bo.jpg"}}})");
    EXPECT_EQ(profile->getFirstName(), "Bo");
    EXPECT_EQ(profile->getLastName(), "");
    EXPECT_EQ(profile->getUserName(), "Bo K");
    EXPECT_EQ(profile->getFacebookID(), "fb-9");
    EXPECT_EQ(profile->getLocation(), "Riga");
    EXPECT_EQ(profile->getPicture(), "https://img.example/bo.jpg");

    // Here a missing location leaves the old one in place, whereas a Play Games account without
    // one clears it.
    client->fetchDetailsFBCallback(R"({"name":"Bo L"})");  // no location, no picture: kept
    EXPECT_EQ(profile->getLocation(), "Riga");
    EXPECT_EQ(profile->getPicture(), "https://img.example/bo.jpg");
    client->fetchDetailsFBCallback("not json");  // changes nothing, still saves and updates
    EXPECT_EQ(profile->getUserName(), "Bo L");
    settle(server);
    auto paths = server.paths();
    // One update for each callback, the unreadable one included. The whole path is matched, so
    // logins at /apps/user/login are not counted.
    EXPECT_EQ(std::count(paths.begin(), paths.end(), "POST /apps/user"), 3);
    // The social-network id is never sent.
    for (const auto& request : server.requests())
        EXPECT_EQ(request.body.find("fb-9"), std::string::npos);
}

TEST_F(ProfileClientTest, PushIdsReportedTwiceStartTheClientOnce) {
    ProfileServer server;
    useServer(server);

    // Calls the handler away from the main thread, as the plug-in does. After the join its work is
    // sure to be queued, so the flag is still false because nothing was drained and not because
    // the thread is late.
    std::thread pluginThread([] { onPushIdsReceived("push-a", "reg-a"); });
    pluginThread.join();
    EXPECT_FALSE(VorlixProfileManager::isVorlixInitialized())
        << "the work waits for the main thread";
    engine::drainMainThreadQueue();
    EXPECT_TRUE(VorlixProfileManager::isVorlixInitialized());
    settle(server);

    // A later report with another id and no registration id: null has to be stored as an empty
    // text. The report changes the store but sends no request, so the server still knows push-a
    // only.
    onPushIdsReceived("push-b", nullptr);
    engine::drainMainThreadQueue();
    settle(server);

    const std::string anonPath = "POST /apps/" + std::string(kGameId) + "/user";
    EXPECT_EQ(server.paths(), (std::vector<std::string>{anonPath, "POST /apps/user/login"}));
    EXPECT_EQ(server.requests()[0].param("pushId"), std::vector<std::string>{"push-a"});
    restart();
    EXPECT_EQ(UserProfile::getInstance()->getPushId(), "push-b");
    EXPECT_EQ(UserProfile::getInstance()->getPushRegId(), "");
}

TEST_F(ProfileClientTest, PushIdsAfterTheTitleMenuStartedTheClientAreStoredOnly) {
    ProfileServer server;
    useServer(server);
    // Marks the start as done before any ids are known, so the report further down must not start
    // the client again.
    VorlixProfileManager::setVorlixInitialized(true);  // the title menu's timer
    VorlixProfileManager::getInstance();
    settle(server);

    onPushIdsReceived("push-late", "reg-late");
    engine::drainMainThreadQueue();
    settle(server);

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // A list with one empty text is not an empty list: the field was sent, but without a value.
    EXPECT_EQ(requests[0].param("pushId"), std::vector<std::string>{""});
    EXPECT_EQ(UserProfile::getInstance()->getPushId(), "push-late");
    EXPECT_NE(storedProfile().find("reg-late"), std::string::npos);
}

TEST_F(ProfileClientTest, ANotificationIsLoggedAndChangesNothing) {
    engine::LogCapture log;
    handleReceivedNotification("Your pots are ready", "", true);
    EXPECT_FALSE(log.contains("message: ")) << "logged on the main thread, at the next frame";
    engine::drainMainThreadQueue();
    // Three lines in all, so nothing further was logged. The size is asserted before the indexes
    // below are used, and empty data still gets a line of its own.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[1], "message: Your pots are ready");
    EXPECT_EQ(log.lines()[2], "additionalData: ");
    EXPECT_EQ(storedProfile(), "");
    EXPECT_FALSE(VorlixProfileManager::isVorlixInitialized());
}

}  // namespace
