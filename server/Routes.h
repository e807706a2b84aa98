// The server's routes on plain requests and answers, apart from the HTTP library, so that tests
// and the fuzz target call them directly: the anonymous profile, login, profile update, score
// uploads (overall and per level, with a replay) and the board pages (top N and around me).
// Answers are JSON objects with "status" "success" or "error". Thread-safe.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "server/RateLimiter.h"
#include "server/ReplayVerifier.h"
#include "server/ScoreBound.h"
#include "server/ScoreStore.h"

namespace server {

struct Request {
    std::string method;  // "GET" or "POST"
    std::string path;    // without the query, e.g. "/apps/score/<gameId>"
    std::string query;   // raw, without "?"
    std::string body;
    std::string contentType;
    std::string cookie;  // the Cookie header
    std::string address;
};

struct Response {
    int status = 200;
    std::string body;       // JSON
    std::string setCookie;  // a Set-Cookie value, or empty
};

struct RouteSettings {
    std::set<std::string> games;  // the game ids served; empty: any 24-hex-digit id
    bool trustPlayGamesIds = false;
    double perAddressPerSecond = 20, perAddressBurst = 60;
    double perPlayerPerSecond = 2, perPlayerBurst = 20;
    // New anonymous profiles per address: a slower bucket of its own.
    double newProfilesPerSecond = 0.5, newProfilesBurst = 10;
    bool secureCookie = false;  // the cookie's Secure flag, behind TLS
};

class Routes {
  public:
    static constexpr const char* kCookieName = "ksid";
    static constexpr size_t kMaxFormBody = 4096;       // every form but a level score's
    static constexpr size_t kMaxReplayBody = 1 << 20;  // a level score's replay
    // The body type of a level score that comes with its replay (the score in the query).
    static constexpr const char* kReplayType = "application/x-ndjson";
    static constexpr long long kMaxPage = 100;

    Routes(ScoreStore& store, const ScoreBound& bound, ReplayVerifier& verifier,
           RouteSettings settings);
    Response handle(const Request& request);
    // The route's pattern for the access log (no ids, no query).
    static std::string routeName(const Request& request);

  private:
    struct Context;
    Response anonymousProfile(Context& c, const std::string& gameId);
    Response login(Context& c);
    Response profileUpdate(Context& c);
    Response overallScore(Context& c, const std::string& gameId);
    Response levelScore(Context& c, const std::string& gameId, int level);
    Response page(Context& c, const std::string& gameId, int board);
    Response around(Context& c, const std::string& gameId);

    bool knownGame(const std::string& gameId) const;
    // The player of the request's session cookie, or an error answer in *refusal.
    bool sessionOf(Context& c, Player* player, std::string* tokenHash, Response* refusal);
    bool playerAllowed(const Player& player, Response* refusal);
    // The session's player, one of gameId's and allowed to post a score now.
    bool scoringPlayer(Context& c, const std::string& gameId, Player* player, Response* refusal);

    ScoreStore& store_;
    const ScoreBound& bound_;
    ReplayVerifier& verifier_;
    RouteSettings settings_;
    RateLimiter perAddress_;
    RateLimiter perPlayer_;
    RateLimiter newProfiles_;
};

// The JSON error answer the routes give.
Response errorResponse(int status, const std::string& message);

}  // namespace server
