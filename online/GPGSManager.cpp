/*
 * Reports requests to an optional observer and does nothing else with them. Each operation passes
 * its own name, with an id and a value where it has them, to observe(), which builds a GPGSRequest
 * and calls the observer before the operation returns.
 */
#include "online/GPGSManager.h"

std::unique_ptr<gpg::GameServices> GPGSManager::gameServices;
bool GPGSManager::isSignedIn = false;

namespace {
// A static inside a function is made on first use, so an observer can be set even while other
// globals are still being built.
std::function<void(const GPGSRequest&)>& observerSlot() {
    static std::function<void(const GPGSRequest&)> observer;
    return observer;
}

void observe(const char* operation, std::string id = "", uint64_t value = 0) {
    // An empty std::function throws when called, hence the test; without an observer the request
    // is dropped.
    if (observerSlot()) observerSlot()(GPGSRequest{operation, std::move(id), value});
}
}  // namespace

void GPGSManager::setRequestObserver(std::function<void(const GPGSRequest&)> observer) {
    observerSlot() = std::move(observer);
}

void GPGSManager::InitServices(gpg::AndroidPlatformConfiguration&) {
    observe("InitServices");
}

gpg::GameServices* GPGSManager::GetGameServices() {
    return gameServices.get();
}

void GPGSManager::BeginUserInitiatedSignIn() {
    observe("BeginUserInitiatedSignIn");
}

void GPGSManager::SignOut() {
    observe("SignOut");
}

// A null id is reported as an empty one, because a std::string must not be built from a null
// pointer.
void GPGSManager::UnlockAchievement(const char* achievementId) {
    observe("UnlockAchievement", achievementId ? achievementId : "");
}

void GPGSManager::IncrementAchievement(const char* achievementId, uint32_t steps) {
    observe("IncrementAchievement", achievementId ? achievementId : "", steps);
}

void GPGSManager::SubmitHighScore(uint64_t score) {
    observe("SubmitHighScore", "", score);
}

void GPGSManager::SubmitHighScoreWithLeaderboard(uint64_t score, const std::string& leaderboardId) {
    observe("SubmitHighScoreWithLeaderboard", leaderboardId, score);
}

void GPGSManager::ShowAchievements() {
    observe("ShowAchievements");
}

void GPGSManager::ShowLeaderboard(const std::string& leaderboardId) {
    observe("ShowLeaderboard", leaderboardId);
}

void OnAuthActionStarted(gpg::AuthOperation) {}

void OnAuthActionFinished(gpg::AuthOperation, gpg::AuthStatus) {}
