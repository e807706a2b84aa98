/*
 * Talks to the profile server over HTTP. The first getInstance() waits for a user agent if none is
 * stored, then creates an anonymous profile or logs in; a successful login releases the level
 * scores kept until then. Each request carries a tag made from its URL, and
 * onHttpRequestCompleted() picks the reader by that tag. Addresses and the game id live in
 * process-wide settings, apart from the instance, so they can be set before the client exists.
 * Results reach the rest of the game as custom events.
 */
#include "online/VorlixProfileManager.h"

#include <rapidjson/document.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/network/HttpClient.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/Config.h"
#include "engine/platform/JsonReader.h"
#include "engine/storage/UserDefault.h"
#include "online/GPGSManager.h"
#include "online/LeaderboardPage.h"
#include "online/UserProfile.h"
#include "platform/bridge/JavaBridge.h"

using engine::HttpRequest;

namespace {

// Process-wide configuration and the URL table built from it.
struct Settings {
    bool baseUrlGiven = false;  // otherwise the configured "profileBaseUrl"
    std::string baseUrl;
    std::string gameId;
    bool urlsBuilt = false;
    std::string anonymousProfileUrl, profileUpdateUrl, loginUrl, scoreUrl, leaderboardUrl;
    bool started = false;
};

VorlixProfileManager* instance = nullptr;
// Goes up when a client is made and again when it is destroyed: the first client is 1, the one
// after a destroy is 3. An answer meant for client 1 therefore never reaches client 3, though both
// were held in the same pointer.
unsigned instanceGeneration = 0;

Settings& settings() {
    // Made at the first call, so the static setters work at any point of start-up and without a
    // client.
    static Settings s;
    return s;
}

void ensureUrls() {
    // The table is built at the first read when no setter has built it; the setters rebuild it
    // themselves.
    if (!settings().urlsBuilt) VorlixProfileManager::updateUrls();
}

std::string withTrailingSlash(std::string url) {
    // An empty address stays empty. The URLs built on it then start with "apps/", which
    // isSafeBaseUrl() turns down, so no request goes out.
    if (!url.empty() && url.back() != '/') url += '/';
    return url;
}

// application/x-www-form-urlencoded: letters, digits and "*-._" stay, a space becomes "+", every
// other byte (UTF-8 bytes included) is written %XX.
std::string formEncode(const std::string& value) {
    std::string encoded;
    // The bytes are taken as unsigned because std::isalnum is undefined for negative values and
    // %02X would print a sign-extended number. "a b&é" in UTF-8 becomes "a+b%26%C3%A9".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

using Form = std::vector<std::pair<const char*, std::string>>;

// Joins the fields in the order given. Only values are encoded, so the names must be plain text
// that needs no escaping; a field with an empty value is still sent, as "pushId=".
std::string formBody(const Form& fields) {
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += name;
        body += '=';
        body += formEncode(value);
    }
    return body;
}

bool parseJson(const std::string& body, rapidjson::Document& doc) {
    std::string error;
    if (engine::JsonReader::parse(body, doc, &error)) return true;
    engine::log("VorlixProfileManager: an answer of %zu bytes is not JSON (%s)", body.size(),
                error.c_str());
    return false;
}

// The server reports its own errors inside a JSON answer, so a request that went through still has
// to pass this test before its data is used.
bool isSuccess(const rapidjson::Document& doc) {
    if (!doc.IsObject()) return false;
    auto status = doc.FindMember("status");
    return status != doc.MemberEnd() && status->value.IsString() &&
           std::string(status->value.GetString(), status->value.GetStringLength()) == "success";
}

// The string under key; empty when it is missing or not a string.
std::string textOf(const rapidjson::Value& object, const char* key) {
    // FindMember may only be called on an object; the check lets callers pass a nested value of
    // any type.
    if (!object.IsObject()) return "";
    auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) return "";
    return std::string(member->value.GetString(), member->value.GetStringLength());
}

void postEvent(const char* name, void* data) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name, data);
}

// Every answer goes to the client that sent the request; a client destroyed since then gets none.
void sendToServer(HttpRequest* request) {
    // Copied into the callback, so the answer is compared with the client that was current at
    // sending, not at arrival.
    unsigned generation = instanceGeneration;
    request->setResponseCallback(
        [generation](engine::HttpClient* client, engine::HttpResponse* response) {
            if (instance && instanceGeneration == generation)
                instance->onHttpRequestCompleted(client, response);
        });
    engine::HttpClient::getInstance()->send(request);
}

// True means the caller must drop the request. The whole URL is tested at each send, since the
// base address can be changed while the game runs.
bool refuseUnsafe(const std::string& url) {
    if (VorlixProfileManager::isSafeBaseUrl(url)) return false;
    engine::log("VorlixProfileManager: the server address is not https; request not sent");
    return true;
}

// A GET of url with its query; the answer comes back under tag (which names its reader).
void getFromServer(const std::string& url, const std::string& query, const std::string& tag) {
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url + query);
    request->setRequestType(HttpRequest::Type::GET);
    request->setTag(tag);
    sendToServer(request);
}

}  // namespace

namespace {
// The bridge group and the timer key of the wait for the user agent.
const char* const kUserAgentGroup = "VorlixProfileManager";
}  // namespace

VorlixProfileManager* VorlixProfileManager::getInstance() {
    if (!instance) {
        instance = new VorlixProfileManager();
        ++instanceGeneration;
        // init() may send the first request, which notes the generation and is answered through
        // the instance pointer, so both are set before it runs.
        instance->init();
    }
    return instance;
}

void VorlixProfileManager::destroyInstance() {
    delete instance;
    instance = nullptr;
    // Answers still on their way to the deleted client no longer match. The settings are reset as
    // well, so the next client starts from the configured address, with no game id and not marked
    // as started.
    ++instanceGeneration;
    settings() = Settings();
}

VorlixProfileManager::~VorlixProfileManager() {
    // The waiting timer's function holds this client's pointer, so it must be gone from the
    // scheduler before the object is.
    engine::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
    bridge::JavaBridge::getInstance()->removeHandlersInGroup(kUserAgentGroup);
}

void VorlixProfileManager::init() {
    // The same single profile that takeUserAgent() writes to, which is how the wait below notices
    // that the agent has come.
    profile_ = UserProfile::getInstance();
    if (profile_->getUserAgent().empty())
        waitForUserAgent();
    else
        sendFirstRequest();
}

void VorlixProfileManager::waitForUserAgent() {
    auto* bridge = bridge::JavaBridge::getInstance();
    // The answer goes to the first handler of its name: a screen's, or this one before any.
    bridgeTarget_ = engine::Node::create();
    bridge->addHandler(
        kUserAgentGroup, "setUserAgent", bridgeTarget_.get(),
        [](engine::Node*, const bridge::BridgeValue* params) { takeUserAgent(params); });
    // Sent after the handler is registered, so even an immediate answer finds it.
    bridge->sendMessage("fetchUserAgent", bridge::BridgeValue::dictionary());
    waitedForUserAgent_ = 0.f;
    engine::Director::getInstance()->getScheduler()->schedule(
        [this](float dt) {
            // The handler and this timer meet only in the profile: once an agent is stored,
            // whoever stored it, the next tick ends the wait. Otherwise the ticks add up to
            // kUserAgentWait seconds and the first request goes without an agent, so a platform
            // that stays silent cannot hold the client back.
            waitedForUserAgent_ += dt;
            if (profile_->getUserAgent().empty() && waitedForUserAgent_ < kUserAgentWait) return;
            if (profile_->getUserAgent().empty())
                engine::log("VorlixProfileManager: no user agent after %.0f s; sending without",
                            kUserAgentWait);
            engine::Director::getInstance()->getScheduler()->unschedule(kUserAgentGroup, this);
            bridge::JavaBridge::getInstance()->removeHandlersInGroup(kUserAgentGroup);
            sendFirstRequest();
        },
        this, 0.f, engine::Scheduler::REPEAT_FOREVER, 0.f, false, kUserAgentGroup);
}

// A player without an id gets an anonymous profile first, and the answer to that request starts
// the login; a known player logs in at once.
void VorlixProfileManager::sendFirstRequest() {
    if (profile_->getID().empty())
        createAnonymousProfile();
    else
        userLogin(false);
}

void VorlixProfileManager::takeUserAgent(const bridge::BridgeValue* params) {
    if (!params) return;
    const bridge::BridgeValue* agent = params->find("user-agent");
    // An answer without a usable text changes nothing, and the timer goes on waiting.
    if (!agent || !agent->isText() || agent->asText().empty()) return;
    UserProfile* profile = UserProfile::getInstance();
    profile->setUserAgent(agent->asText());
    // Stored at once, so the next run finds the agent and skips the wait.
    profile->saveData();
}

bool VorlixProfileManager::isVorlixInitialized() {
    return settings().started;
}

void VorlixProfileManager::setVorlixInitialized(bool started) {
    settings().started = started;
}

void VorlixProfileManager::setGameID(const std::string& gameId) {
    settings().gameId = gameId;
    // The game id is part of the anonymous-profile and score addresses, so the table has to follow
    // it.
    updateUrls();
}

std::string VorlixProfileManager::getGameID() {
    return settings().gameId;
}

void VorlixProfileManager::setTestMode(bool on) {
    // Passing false changes nothing: it does not lead back from the test server to the normal one.
    if (!on) return;
    auto* config = engine::Config::getInstance();
    settings().baseUrl = config->getString("profileTestBaseUrl");
    settings().baseUrlGiven = true;
    settings().gameId = config->getString("profileTestGameId");
    updateUrls();
}

void VorlixProfileManager::setBaseUrl(const std::string& baseUrl) {
    settings().baseUrl = baseUrl;
    // This flag, not the text, decides which address getBaseUrl() takes, so an address set here
    // replaces the configured one even when it is empty.
    settings().baseUrlGiven = true;
    updateUrls();
}

std::string VorlixProfileManager::getBaseUrl() {
    std::string base = settings().baseUrlGiven
                           ? settings().baseUrl
                           : engine::Config::getInstance()->getString("profileBaseUrl");
    return withTrailingSlash(base);
}

void VorlixProfileManager::updateUrls() {
    Settings& s = settings();
    const std::string base = getBaseUrl();
    s.anonymousProfileUrl = base + "apps/" + s.gameId + "/user";
    s.profileUpdateUrl = base + "apps/user";
    s.loginUrl = base + "apps/user/login";
    s.scoreUrl = base + "apps/score/" + s.gameId;
    // Scores are posted to the address the leaderboard is read from; the answers are told apart by
    // the request's method.
    s.leaderboardUrl = s.scoreUrl;
    s.urlsBuilt = true;
}

// Accepts https to any host, and plain http only to this same machine, for a server run locally.
bool VorlixProfileManager::isSafeBaseUrl(const std::string& url) {
    std::string lower;
    // Scheme and host names ignore case, so the comparisons are made on a lower-case copy.
    for (unsigned char c : url) lower += static_cast<char>(std::tolower(c));
    // The prefix alone is 8 characters long; something must follow it.
    if (lower.rfind("https://", 0) == 0) return lower.size() > 8;
    if (lower.rfind("http://", 0) != 0) return false;
    // Takes what lies between the scheme and the first slash, question mark or hash, or the whole
    // rest when there is none, as the count is then larger than the text.
    const std::string authority = lower.substr(7, lower.find_first_of("/?#", 7) - 7);
    if (authority.find('@') != std::string::npos) return false;  // user info hides the host
    std::string host;
    // The IPv6 form is handled apart because cutting at the first colon would split it. After the
    // bracket only a port may follow, so "[::1]x" is refused.
    if (authority.rfind("[::1]", 0) == 0) {
        host = "[::1]";
        if (authority.size() > 5 && authority[5] != ':') return false;
    } else {
        // "localhost:8080" gives "localhost". The comparison below is exact, so a longer name that
        // merely begins that way does not pass.
        host = authority.substr(0, authority.find(':'));
    }
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::string VorlixProfileManager::getAnonymousProfileUrl() {
    ensureUrls();
    return settings().anonymousProfileUrl;
}
std::string VorlixProfileManager::getProfileUpdateUrl() {
    ensureUrls();
    return settings().profileUpdateUrl;
}
std::string VorlixProfileManager::getLoginUrl() {
    ensureUrls();
    return settings().loginUrl;
}
std::string VorlixProfileManager::getScoreUrl() {
    ensureUrls();
    return settings().scoreUrl;
}
std::string VorlixProfileManager::getLeaderboardUrl() {
    ensureUrls();
    return settings().leaderboardUrl;
}

void VorlixProfileManager::post(const std::string& url, const std::string& form,
                                bool withUserAgent) {
    if (refuseUnsafe(url)) return;
    HttpRequest* request = HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(HttpRequest::Type::POST);
    request->setRequestData(form.data(), form.size());
    // The plain URL is the tag that onHttpRequestCompleted() compares with the table to find the
    // reader.
    request->setTag(url);
    // The client removes line breaks: the agent comes from outside and cannot add a header.
    if (withUserAgent) request->setHeaders({"user-agent:" + profile_->getUserAgent()});
    sendToServer(request);
}

void VorlixProfileManager::createAnonymousProfile() {
    post(getAnonymousProfileUrl(),
         formBody({{"gameId", getGameID()},
                   {"pushId", profile_->getPushId()},
                   {"pushRegId", profile_->getPushRegId()},
                   {"publisherId", engine::Config::getInstance()->getString("publisher")}}),
         true);
}

// With uploadScore true, handleUserLogin() also posts the stored total. The logins after a profile
// update ask for that; the first login and the one after an anonymous profile do not.
void VorlixProfileManager::userLogin(bool uploadScore) {
    post(getLoginUrl(),
         formBody({{"userId", profile_->getID()},
                   {"gameId", getGameID()},
                   {"pushId", profile_->getPushId()},
                   {"pushRegId", profile_->getPushRegId()}}),
         true);
    // Set after sending: when two logins are in flight, the latest call decides.
    uploadScoreAfterLogin_ = uploadScore;
}

void VorlixProfileManager::updateVorlixProfile() {
    // The social-network id is not sent.
    post(getProfileUpdateUrl(),
         formBody({{"gameId", getGameID()},
                   {"firstName", profile_->getFirstName()},
                   {"lastName", profile_->getLastName()},
                   {"email", profile_->getEmail()},
                   {"picture", profile_->getPicture()},
                   {"userName", profile_->getUserName()},
                   {"gender", profile_->getGender()},
                   {"location", profile_->getLocation()},
                   {"pushId", profile_->getPushId()},
                   {"pushRegId", profile_->getPushRegId()},
                   {"gp_id", profile_->getGoogleId()}}),
         true);
}

void VorlixProfileManager::uploadGooglePlayProfile(const bridge::BridgeValue& params) {
    profile_->setGoogleId(params.getText("userID"));
    profile_->setFirstName(params.getText("firstname"));
    profile_->setLastName(params.getText("lastname"));
    profile_->setUserName(params.getText("name"));
    profile_->setEmail(params.getText("email"));
    profile_->setGender(params.getText("Gender"));
    profile_->setLocation(params.getText("Location"));
    profile_->setPicture(params.getText("image"));
    // Saved before the request, so the new details are kept even if the server cannot be reached.
    profile_->saveData();
    updateVorlixProfile();
}

void VorlixProfileManager::fetchDetailsFBCallback(const std::string& json) {
    rapidjson::Document record;
    // A text missing from the record empties its field, while a missing location or picture leaves
    // the stored one alone. A picture that is present but has no "data" object empties the field
    // too.
    if (parseJson(json, record) && record.IsObject()) {
        profile_->setFirstName(textOf(record, "first_name"));
        profile_->setLastName(textOf(record, "last_name"));
        profile_->setUserName(textOf(record, "name"));
        profile_->setEmail(textOf(record, "email"));
        profile_->setGender(textOf(record, "gender"));
        profile_->setFacebookID(textOf(record, "id"));
        if (record.HasMember("location")) profile_->setLocation(textOf(record["location"], "name"));
        if (record.HasMember("picture")) {
            const rapidjson::Value& picture = record["picture"];
            const bool hasData = picture.IsObject() && picture.HasMember("data");
            profile_->setPicture(hasData ? textOf(picture["data"], "url") : "");
        }
    } else {
        engine::log("VorlixProfileManager: social-network record is not a JSON object");
    }
    // Runs for an unreadable record as well: the profile is then saved and sent with the details
    // it already had.
    profile_->saveData();
    updateVorlixProfile();
}

void VorlixProfileManager::doAfterGPGSLogin() {
    if (GPGSManager::isSignedIn)
        bridge::JavaBridge::getInstance()->sendMessage("connectGApiClient",
                                                       bridge::BridgeValue::dictionary());
}

void VorlixProfileManager::updateScore(int score) {
    // A number needs no form encoding, so the body is written directly.
    post(getScoreUrl(), "score=" + std::to_string(score), false);
}

void VorlixProfileManager::fetchLeaderboard(int offset, int limit) {
    const std::string url = getLeaderboardUrl();
    if (refuseUnsafe(url)) return;
    char query[64];
    // Two ints take at most 11 characters each, so the query has at most 37 and fits the buffer;
    // the same holds for the two queries further down.
    std::snprintf(query, sizeof query, "?offset=%d&limit=%d", offset, limit);
    // The tag leaves out the query, so one comparison recognises every page.
    getFromServer(url, query, url);
}

// Network failures are dropped without a trace: nothing stored, nothing posted, nothing retried.
void VorlixProfileManager::onHttpRequestCompleted(engine::HttpClient*,
                                                  engine::HttpResponse* response) {
    if (!response || !response->getHttpRequest()) return;
    if (!response->isSucceed()) {
        // Only the board pages say so: their screens show that the server is away.
        handleOwnRoute(response->getHttpRequest()->getTag(), response, "");
        return;
    }
    const HttpRequest* request = response->getHttpRequest();
    const std::string& tag = request->getTag();
    // Needed below because the score and leaderboard URLs are equal: a POST is a score's answer, a
    // GET a leaderboard.
    const bool isPost = request->getRequestType() == HttpRequest::Type::POST;
    const std::vector<char>* data = response->getResponseData();
    // An answer without data becomes an empty body, which the readers then treat like any other
    // text that does not parse.
    const std::string body = data ? std::string(data->begin(), data->end()) : std::string();

    ensureUrls();
    const Settings& s = settings();
    if (handleOwnRoute(tag, response, body)) return;
    // The tags are compared with the table as it is now. If the address or game id changed after
    // sending, the old tag matches nothing and the answer is dropped.
    if (tag == s.anonymousProfileUrl)
        handleAnonProfileResponse(body);
    else if (tag == s.profileUpdateUrl)
        handleProfileUpdate(body);
    else if (tag == s.loginUrl)
        handleUserLogin(body);
    else if (tag == s.scoreUrl && isPost)
        handleUpdateScore(body);
    else if (tag == s.leaderboardUrl && !isPost)
        handleFetchLeaderboard(body);
}

void VorlixProfileManager::handleAnonProfileResponse(const std::string& body) {
    rapidjson::Document doc;
    if (!parseJson(body, doc) || !isSuccess(doc)) return;
    const std::string userId = textOf(doc, "userId");
    const std::string userName = textOf(doc, "userName");
    // A missing or empty text does not overwrite what the profile already holds.
    if (!userId.empty()) profile_->setID(userId);
    if (!userName.empty()) profile_->setUserName(userName);
    profile_->saveData();
    userLogin(false);
}

void VorlixProfileManager::handleUserLogin(const std::string& body) {
    rapidjson::Document doc;
    // A refused login leaves loggedIn_ as it was, so level scores go on being kept for a later
    // success.
    if (!parseJson(body, doc) || !isSuccess(doc)) return;
    if (uploadScoreAfterLogin_)
        updateScore(engine::UserDefault::getInstance()->getIntegerForKey("HScore", 0));
    // Cleared after use, so the total goes up once for each login that asked for it.
    uploadScoreAfterLogin_ = false;
    loggedIn_ = true;
    // Level scores won before this answer were only kept in memory; now they can go out.
    sendPendingLevelScores();
}

void VorlixProfileManager::handleProfileUpdate(const std::string& body) {
    rapidjson::Document doc;
    if (!parseJson(body, doc) || !isSuccess(doc)) return;
    // No "newUserId" means the player keeps the present id and simply logs in again. With one, the
    // profile takes it over and saves it before the login, which sends the id from the profile.
    if (!doc.HasMember("newUserId")) {
        userLogin(true);
        return;
    }
    const std::string newUserId = textOf(doc, "newUserId");  // not a string counts as empty
    if (newUserId.empty()) return;
    profile_->setID(newUserId);
    profile_->saveData();
    userLogin(true);
}

void VorlixProfileManager::handleUpdateScore(const std::string& body) {
    rapidjson::Document doc;
    if (!parseJson(body, doc) || !isSuccess(doc)) return;
    postEvent(kScoresUploadedEvent, nullptr);
}

// The document lives only while the event is dispatched: listeners copy what they need.
void VorlixProfileManager::handleFetchLeaderboard(const std::string& body) {
    rapidjson::Document doc;
    if (!parseJson(body, doc)) return;
    // The status is not checked here, so listeners also receive error answers and must look at it
    // themselves.
    postEvent(kLeaderboardFetchedEvent, &doc);
}

// ---- our own routes: level bests with their replays, board pages ----

namespace {
const char* const kReplayType = "Content-Type: application/x-ndjson";
const char* const kAroundTag = "#around";  // appended to the around URL's tag: GET like pages
}  // namespace

std::string VorlixProfileManager::getLevelScoreUrl(int level) {
    // For level 3 this ends in "/level/3"; handleOwnRoute() reads the number back from the same
    // place in the tag.
    return getScoreUrl() + "/level/" + std::to_string(level);
}

std::string VorlixProfileManager::getAroundUrl() {
    return getScoreUrl() + "/around";
}

bool VorlixProfileManager::reportLevelWon(int level, int levelBest, int sumOfBests,
                                          const std::string& replay) {
    auto* store = engine::UserDefault::getInstance();
    // HScore holds the highest sum of level bests so far. With 500 stored, a sum of 620 is stored
    // and reported, while another 500 returns false and sends nothing.
    const bool rose = sumOfBests > store->getIntegerForKey("HScore", 0);
    if (rose) store->setIntegerForKey("HScore", sumOfBests);
    // The new sum is stored even when no client exists; only the upload needs one.
    if (!rose || !instance) return rose;
    instance->uploadLevelScore(level, levelBest, replay);
    // Before the login the total is left out here, because sendPendingLevelScores() posts it after
    // the kept level scores.
    if (instance->loggedIn_) instance->updateScore(sumOfBests);
    return rose;
}

void VorlixProfileManager::uploadLevelScore(int level, int score, const std::string& replay) {
    if (level < 1 || score < 0) return;
    if (!loggedIn_) {
        PendingScore& pending = pendingLevelScores_[level];
        // One score is kept for each level. After 300, a 250 is ignored, while a second 300 takes
        // its place, so the later replay is the one sent.
        if (score >= pending.score) pending = PendingScore{score, replay};
        return;
    }
    sendLevelScore(level, score, replay);
}

void VorlixProfileManager::sendPendingLevelScores() {
    std::map<int, PendingScore> pending;
    // Moving the map out empties the member before anything is sent, so a later login does not
    // send the same scores again.
    pending.swap(pendingLevelScores_);
    for (const auto& [level, score] : pending) sendLevelScore(level, score.score, score.replay);
    // The total follows once after all levels, read from the store so that it includes the latest
    // win.
    if (!pending.empty())
        updateScore(engine::UserDefault::getInstance()->getIntegerForKey("HScore", 0));
}

void VorlixProfileManager::sendLevelScore(int level, int score, const std::string& replay) {
    const std::string url = getLevelScoreUrl(level);
    if (refuseUnsafe(url)) return;
    HttpRequest* request = HttpRequest::create();
    request->setRequestType(HttpRequest::Type::POST);
    // Without the query the tag is the same for both forms below, and without a '#' it marks a
    // level score and not a board page.
    request->setTag(url);
    if (replay.empty()) {
        // A score of 420 without a replay is the form body "score=420"; with one it moves to the
        // query as "?score=420" and the replay's lines fill the body.
        const std::string form = "score=" + std::to_string(score);
        request->setUrl(url);
        request->setRequestData(form.data(), form.size());
    } else {
        // The replay goes as its own body: a form of that size is more than servers take.
        request->setUrl(url + "?score=" + std::to_string(score));
        request->setRequestData(replay.data(), replay.size());
        request->setHeaders({kReplayType});
    }
    sendToServer(request);
}

void VorlixProfileManager::fetchBoardPage(int level, int offset, int limit) {
    // Level 0 or below asks for the overall board.
    const std::string url = level > 0 ? getLevelScoreUrl(level) : getScoreUrl();
    if (refuseUnsafe(url)) return;
    char query[64];
    std::snprintf(query, sizeof query, "?offset=%d&limit=%d", offset, limit);
    // The overall board's page shares the leaderboard URL: its tag says which reader it wants.
    getFromServer(url, query, url + "#page");
}

void VorlixProfileManager::fetchAroundMe(int level, int radius) {
    const std::string url = getAroundUrl();
    if (refuseUnsafe(url)) return;
    char query[64];
    std::snprintf(query, sizeof query, "?level=%d&radius=%d", level, radius);
    // The around address is the same for all levels, so the level is added to the tag to tell
    // which board an answer belongs to.
    getFromServer(url, query, url + kAroundTag + std::to_string(level));
}

// Returns true when the tag belongs to a level score or a board page, which ends the search for a
// reader. It is called for failed requests too, so the page screens hear of them.
bool VorlixProfileManager::handleOwnRoute(const std::string& tag, engine::HttpResponse* response,
                                          const std::string& body) {
    const std::string scoreUrl = getScoreUrl();
    const std::string levelPrefix = scoreUrl + "/level/";
    const bool isPost = response->getHttpRequest()->getRequestType() == HttpRequest::Type::POST;
    // Starts as a page of the top kind for level 0; only the around branch changes the kind.
    LeaderboardPage page;
    if (tag.rfind(getAroundUrl() + kAroundTag, 0) == 0) {
        page.kind = LeaderboardPage::Kind::AROUND;
        // Reads the digits behind the marker: "#around7" gives 7.
        page.level = std::atoi(tag.c_str() + getAroundUrl().size() + std::strlen(kAroundTag));
    } else if (tag == scoreUrl + "#page") {
        page.level = 0;
    } else if (tag.rfind(levelPrefix, 0) == 0) {
        const size_t hash = tag.find('#');
        // std::atoi stops at the first character that is not a digit, so "3#page" gives 3.
        page.level = std::atoi(tag.c_str() + levelPrefix.size());
        if (hash == std::string::npos) {
            // A level score's answer: only a success is told.
            rapidjson::Document doc;
            if (isPost && response->isSucceed() && parseJson(body, doc) && isSuccess(doc))
                postEvent(kLevelScoreUploadedEvent, nullptr);
            // A failed upload is also claimed here, so it ends without an event.
            return true;
        }
    } else {
        return false;
    }
    const long code = response->getResponseCode();
    rapidjson::Document doc;
    // Of the failed requests, a 404 marks the page as refused, while a 500 or no answer at all
    // marks it as offline.
    if (!response->isSucceed()) {
        // An answer of the server (no profile yet, a limit) is not the server being away.
        page.refused = code >= 400 && code < 500;
        page.offline = !page.refused;
    } else if (!parseJson(body, doc) || !page.fromAnswer(doc)) {
        page.offline = true;
    }
    // The page is a local object passed by address, so listeners must copy it during the dispatch.
    postEvent(kLeaderboardPageEvent, &page);
    return true;
}
