// The game's one contact with Google Play Games services: sign-in, achievements, leaderboards.
// In this build no services object is ever made and no request leaves the game: every operation
// and both authentication callbacks return at once, and isSignedIn stays false for the whole run.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The few services types that the manager's interface names. The native SDK is not part of this
// build, so they stand in for it and carry nothing.
namespace gpg {
class GameServices {};
class AndroidPlatformConfiguration {};
enum class AuthOperation { SIGN_IN = 1, SIGN_OUT = 2 };
enum class AuthStatus {
    VALID = 1,
    ERROR_INTERNAL = -2,
    ERROR_NOT_AUTHORIZED = -3,
    ERROR_TIMEOUT = -5
};
}  // namespace gpg

// One request as it reached the manager, for a test's observer.
struct GPGSRequest {
    std::string operation;  // the operation's name, e.g. "SubmitHighScoreWithLeaderboard"
    std::string id;         // leaderboard or achievement id, empty when none
    uint64_t value = 0;     // score or steps, 0 when none
};

class GPGSManager {
  public:
    static void InitServices(gpg::AndroidPlatformConfiguration& config);
    static gpg::GameServices* GetGameServices();
    static void BeginUserInitiatedSignIn();
    static void SignOut();
    static void UnlockAchievement(const char* achievementId);
    static void IncrementAchievement(const char* achievementId, uint32_t steps);
    static void SubmitHighScore(uint64_t score);
    static void SubmitHighScoreWithLeaderboard(uint64_t score, const std::string& leaderboardId);
    static void ShowAchievements();
    static void ShowLeaderboard(const std::string& leaderboardId);

    // Tests watch what the game asks of the services; the manager still does nothing with it.
    // Null removes the observer.
    static void setRequestObserver(std::function<void(const GPGSRequest&)> observer);

    static std::unique_ptr<gpg::GameServices> gameServices;
    static bool isSignedIn;
};

void OnAuthActionStarted(gpg::AuthOperation op);
void OnAuthActionFinished(gpg::AuthOperation op, gpg::AuthStatus status);
