// The client of the maker's profile and score server: an anonymous identity for a new
// installation, a log-in at every start, profile updates, the score upload and leaderboard pages,
// over the engine's HTTP client with form bodies and JSON answers. What it learns goes into
// UserProfile. One instance, started once per run (see isVorlixInitialized); main thread only.
#pragma once

#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "platform/bridge/BridgeValue.h"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

class UserProfile;

class VorlixProfileManager {
  public:
    // The first call makes the client, which asks for an anonymous profile (no id yet) or logs
    // in: at once when the profile knows the device's user agent; otherwise it asks the Java side
    // for it and sends the first request when it has come, or after kUserAgentWait seconds of
    // game time without it.
    static VorlixProfileManager* getInstance();
    // Tests: forgets the client (answers still on their way are dropped), clears the started
    // flag and goes back to the configured addresses with an empty game id.
    static void destroyInstance();

    // Whether the client has been started in this run; its starters set it before starting it.
    static bool isVorlixInitialized();
    static void setVorlixInitialized(bool started);

    static void setGameID(const std::string& gameId);
    static std::string getGameID();
    // On: the test server's address and game id from then on. Off: no change.
    static void setTestMode(bool on);
    // Replaces the configured base address ("profileBaseUrl"); tests point it at a loopback
    // server. Only https addresses, or http on this machine, are used (see isSafeBaseUrl).
    static void setBaseUrl(const std::string& baseUrl);
    static std::string getBaseUrl();
    static void updateUrls();
    // https anywhere, or http to 127.0.0.1 / localhost: the requests carry the player's name,
    // e-mail and session cookies.
    static bool isSafeBaseUrl(const std::string& baseUrl);

    // The URL table.
    static std::string getAnonymousProfileUrl();
    static std::string getProfileUpdateUrl();
    static std::string getLoginUrl();
    static std::string getScoreUrl();
    static std::string getLeaderboardUrl();

    void createAnonymousProfile();
    void userLogin(bool uploadScore);
    void updateVorlixProfile();
    // Copies a Play Games account ("userID", "firstname", "lastname", "name", "email", "Gender",
    // "Location", "image"; a missing key empties its field), saves, sends a profile update.
    void uploadGooglePlayProfile(const bridge::BridgeValue& params);
    // Copies a social-network user record, saves, sends a profile update (also when the text
    // does not parse).
    void fetchDetailsFBCallback(const std::string& json);
    void doAfterGPGSLogin();
    void updateScore(int score);
    void fetchLeaderboard(int offset, int limit);
    // Routes of our own server beside the profile's: a won level's best score with the game's
    // replay (kept until this run's first successful login when none has come yet; the best per
    // level), the top of a board and the player's place on it. level 0 is the overall board. Each
    // page answer, also when the server cannot be reached, posts kLeaderboardPageEvent with a
    // LeaderboardPage (alive only while the event is dispatched).
    void uploadLevelScore(int level, int score, const std::string& replay);
    void fetchBoardPage(int level, int offset, int limit);
    void fetchAroundMe(int level, int radius);
    bool isLoggedIn() const { return loggedIn_; }
    // The level's URL (score uploads and pages), the around-me URL.
    static std::string getLevelScoreUrl(int level);
    static std::string getAroundUrl();
    // After a won level: "HScore" becomes the sum of the best level scores when that raised it,
    // and, while the client runs, the level's best goes to the server with its replay, then the
    // new "HScore". Returns whether "HScore" rose.
    static bool reportLevelWon(int level, int levelBest, int sumOfBests, const std::string& replay);
    void doAfterFBLogin() {}
    void fetchFriendsScores() {}

    // The one completion handler of every request.
    void onHttpRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    bool isUploadScoreAfterLogin() const { return uploadScoreAfterLogin_; }

    static constexpr float kUserAgentWait = 2.0f;
    // Keeps the user agent of a "setUserAgent" answer in the profile and saves it; an answer
    // without a text "user-agent" changes nothing.
    static void takeUserAgent(const bridge::BridgeValue* params);

    static constexpr const char* kScoresUploadedEvent = "SCORES_UPLOADED_EVENT";
    static constexpr const char* kLeaderboardFetchedEvent = "LEADERBOARD_FETCHED_EVENT";
    static constexpr const char* kLeaderboardPageEvent = "LEADERBOARD_PAGE_EVENT";
    static constexpr const char* kLevelScoreUploadedEvent = "LEVEL_SCORE_UPLOADED_EVENT";

  private:
    VorlixProfileManager() = default;
    ~VorlixProfileManager();
    void init();
    void waitForUserAgent();
    void sendFirstRequest();
    // POST of a form to url, tagged with url; the user-agent header when withUserAgent.
    void post(const std::string& url, const std::string& form, bool withUserAgent);

    void handleAnonProfileResponse(const std::string& body);
    void handleUserLogin(const std::string& body);
    void handleProfileUpdate(const std::string& body);
    void handleUpdateScore(const std::string& body);
    void handleFetchLeaderboard(const std::string& body);
    // Our own routes' answers; false when the tag is none of theirs.
    bool handleOwnRoute(const std::string& tag, engine::HttpResponse* response,
                        const std::string& body);
    void sendLevelScore(int level, int score, const std::string& replay);
    void sendPendingLevelScores();

    UserProfile* profile_ = nullptr;
    bool uploadScoreAfterLogin_ = false;
    float waitedForUserAgent_ = 0.f;
    bool loggedIn_ = false;
    struct PendingScore {
        int score = 0;
        std::string replay;
    };
    std::map<int, PendingScore> pendingLevelScores_;
    // The bridge's handlers need a node to run for: this one, while the client waits.
    engine::RefPtr<engine::Node> bridgeTarget_;
};
