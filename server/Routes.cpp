/*
 * Turns a plain Request into a JSON Response. handle() applies the per-address limit, splits the
 * path and picks a handler by path and method. A handler reads its form or query first, then finds
 * the player behind the session cookie where it needs one, and only then turns to the store's
 * boards and profiles. Helpers that can refuse return false and leave the finished error answer in
 * *refusal, which callers pass on. Exceptions thrown while routing end in handle() as a 503 or a
 * 500. The store, the verifier and the rate limiters are shared by all requests, while a Context
 * belongs to one call.
 */
#include "server/Routes.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <vector>

#include "engine/base/Log.h"
#include "server/FormDecoder.h"
#include "server/Secrets.h"

namespace server {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// readQuery() also holds the whole query string to this limit.
constexpr size_t kMaxField = 256;  // any form value but a replay

// The outer object is opened and closed here, so fill must add only complete key and value pairs
// and leave closed whatever it opened itself.
std::string json(const std::function<void(Writer&)>& fill) {
    rapidjson::StringBuffer buffer;
    Writer out(buffer);
    out.StartObject();
    fill(out);
    out.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// The length is passed along, so a zero byte inside the value is escaped instead of cutting the
// string short.
void text(Writer& out, const char* key, const std::string& value) {
    out.Key(key);
    out.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Capturing fill by reference works because json() runs it before this returns. The HTTP status
// stays at Response's default of 200.
Response success(const std::function<void(Writer&)>& fill) {
    Response response;
    response.body = json([&fill](Writer& out) {
        text(out, "status", "success");
        fill(out);
    });
    return response;
}

// Uppercase digits are refused, so an id has a single spelling and can be compared as a plain
// string.
bool isHexId(const std::string& id, size_t length) {
    if (id.size() != length) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// "/apps/score/abc" gives "", "apps", "score", "abc": the leading slash yields an empty first
// part, which the route tests count. A trailing slash adds no part, so "/apps/user/" splits like
// "/apps/user", while a double slash inside the path leaves an empty part.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The session token of a Cookie header: the first well-formed value of kCookieName.
std::string sessionToken(const std::string& header) {
    size_t start = 0;
    while (start < header.size()) {
        size_t end = header.find(';', start);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(start, end - start);
        const size_t first = pair.find_first_not_of(' ');
        pair = first == std::string::npos ? "" : pair.substr(first);
        // With the "=" in the prefix, a cookie whose name merely begins with kCookieName does not
        // match.
        const std::string prefix = std::string(Routes::kCookieName) + "=";
        if (pair.rfind(prefix, 0) == 0) {
            std::string value = pair.substr(prefix.size());
            while (!value.empty() && value.back() == ' ') value.pop_back();
            // A malformed value does not end the search: in "ksid=x; ksid=" followed by 64 hex
            // digits, the second cookie is the one returned.
            if (isHexId(value, 64)) return value;
        }
        start = end + 1;
    }
    return "";
}

// The form of a request, with only the allowed fields, each within its length.
bool readForm(const Request& request, const std::vector<const char*>& allowed, size_t maxBody,
              FormFields* form, Response* refusal, const std::string& multiline = "") {
    // Tested first, so the decoder is not given more than maxBody bytes.
    if (request.body.size() > maxBody) {
        *refusal = errorResponse(413, "the form is too long");
        return false;
    }
    // Parameters are dropped and case is ignored, so "Application/X-WWW-Form-Urlencoded;
    // charset=UTF-8" is accepted too.
    std::string type = request.contentType.substr(0, request.contentType.find(';'));
    // tolower is undefined for negative values other than EOF, which a byte above 127 becomes
    // where char is signed; hence the cast.
    for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (type != "application/x-www-form-urlencoded") {
        *refusal = errorResponse(415, "the body must be an application/x-www-form-urlencoded form");
        return false;
    }
    std::string error;
    if (!decodeForm(request.body, form, &error, multiline)) {
        *refusal = errorResponse(400, error);
        return false;
    }
    // One unknown name refuses the whole form, so a new client field must join the handler's list
    // before clients send it. multiline names the field exempt from kMaxField; maxBody still
    // limits it.
    for (const auto& field : form->values) {
        const std::string& name = field.first;
        const std::string& value = field.second;
        if (std::find_if(allowed.begin(), allowed.end(),
                         [&name](const char* a) { return name == a; }) == allowed.end()) {
            *refusal = errorResponse(400, "unknown form field \"" + name + "\"");
            return false;
        }
        if (name != multiline && value.size() > kMaxField) {
            *refusal = errorResponse(400, "form field \"" + name + "\" is too long");
            return false;
        }
    }
    return true;
}

bool readQuery(const Request& request, const std::vector<const char*>& allowed, FormFields* query,
               Response* refusal) {
    std::string error;
    // A query that is too long skips the decoder and leaves error empty, which is how the next
    // line tells the two failures apart.
    if (request.query.size() > kMaxField || !decodeForm(request.query, query, &error)) {
        *refusal = errorResponse(400, error.empty() ? "the query is too long" : error);
        return false;
    }
    for (const auto& entry : query->values) {
        if (std::find_if(allowed.begin(), allowed.end(),
                         [&entry](const char* a) { return entry.first == a; }) == allowed.end()) {
            *refusal = errorResponse(400, "unknown query field \"" + entry.first + "\"");
            return false;
        }
    }
    return true;
}

// A number field: its default when absent, else a decimal integer in range.
bool numberField(const FormFields& fields, const char* name, long long fallback, long long min,
                 long long max, long long* value, Response* refusal) {
    // The fallback is not checked against min and max, so callers must pass one within the range.
    if (!fields.has(name)) {
        *value = fallback;
        return true;
    }
    if (parseInteger(fields.get(name), min, max, value)) return true;
    *refusal = errorResponse(400, std::string("\"") + name + "\" must be a whole number from " +
                                      std::to_string(min) + " to " + std::to_string(max));
    return false;
}

// The posted "score": a whole number from 0 up to `bound`, what the boards can give.
bool scoreField(const FormFields& form, long long bound, const char* beyond, long long* score,
                Response* refusal) {
    if (!form.has("score")) {
        *refusal = errorResponse(400, "\"score\" is missing");
        return false;
    }
    // The ceiling of 2^62 only keeps the number well inside a long long; the real limit is the
    // bound below. With a bound of 5000, "5000" passes, "5001" is well formed but out of reach and
    // gets 422, and "-1" gets 400.
    if (!parseInteger(form.get("score"), 0, 1LL << 62, score)) {
        *refusal = errorResponse(400, "\"score\" must be a whole number of 0 or more");
        return false;
    }
    if (*score > bound) {
        *refusal = errorResponse(422, beyond);
        return false;
    }
    return true;
}

// Writes into an object that is already open, so it belongs inside a success() callback.
void writeEntries(Writer& out, const BoardPage& page, const std::string& me) {
    out.Key("entries");
    out.StartArray();
    for (const BoardEntry& entry : page.entries) {
        out.StartObject();
        out.Key("rank");
        out.Int64(entry.rank);
        text(out, "userName", entry.userName);
        out.Key("score");
        out.Int64(entry.score);
        out.Key("me");
        // An empty me means there is no known player, and then no entry is marked.
        out.Bool(!me.empty() && entry.playerId == me);
        out.EndObject();
    }
    out.EndArray();
}

// Draws from 0 to 8999 give numbers from 1000 to 9999, four digits each. Two players can draw the
// same one, so the name does not identify a player; the id does.
std::string newUserName() {
    return "Cook " + std::to_string(1000 + randomBelow(9000));
}

}  // namespace

// Holds a reference, so it must not outlive the request given to handle().
struct Routes::Context {
    const Request& request;
};

Response errorResponse(int status, const std::string& message) {
    Response response;
    response.status = status;
    response.body = json([&message](Writer& out) {
        text(out, "status", "error");
        text(out, "error", message);
    });
    return response;
}

// The limiters read settings_, not the parameter, which has been moved from by then. This works
// because the class declares settings_ before them and members are initialised in that order;
// moving the declaration below the limiters would have them read unset values. The store, bound
// and verifier are kept by reference and must outlive this object.
Routes::Routes(ScoreStore& store, const ScoreBound& bound, ReplayVerifier& verifier,
               RouteSettings settings)
    : store_(store),
      bound_(bound),
      verifier_(verifier),
      settings_(std::move(settings)),
      perAddress_(settings_.perAddressPerSecond, settings_.perAddressBurst),
      perPlayer_(settings_.perPlayerPerSecond, settings_.perPlayerBurst),
      newProfiles_(settings_.newProfilesPerSecond, settings_.newProfilesBurst) {}

// Looks at the path's shape alone, not at the method, the game id or the level number, so a
// refused request can still be logged under its pattern. handle() uses it as well when it logs an
// exception.
std::string Routes::routeName(const Request& request) {
    const auto parts = splitPath(request.path);
    // "", "apps", ...
    if (parts.size() == 4 && parts[1] == "apps" && parts[3] == "user") return "/apps/{game}/user";
    if (parts.size() == 3 && parts[1] == "apps" && parts[2] == "user") return "/apps/user";
    if (parts.size() == 4 && parts[1] == "apps" && parts[2] == "user" && parts[3] == "login")
        return "/apps/user/login";
    if (parts.size() == 4 && parts[1] == "apps" && parts[2] == "score") return "/apps/score/{game}";
    if (parts.size() == 5 && parts[1] == "apps" && parts[2] == "score" && parts[4] == "around")
        return "/apps/score/{game}/around";
    if (parts.size() == 6 && parts[1] == "apps" && parts[2] == "score" && parts[4] == "level")
        return "/apps/score/{game}/level/{n}";
    if (request.path == "/health") return "/health";
    // An unmatched path is not echoed, which keeps the names in the log a fixed set.
    return "(other)";
}

// The shape is checked first, so even with an empty games set an id must be 24 lowercase hex
// digits.
bool Routes::knownGame(const std::string& gameId) const {
    if (!isHexId(gameId, 24)) return false;
    return settings_.games.empty() || settings_.games.count(gameId) != 0;
}

// *player is filled only on success, while *tokenHash is already set once the cookie holds a
// well-formed token. Both failures answer 401: no such token, or one whose hash the store does not
// know.
bool Routes::sessionOf(Context& c, Player* player, std::string* tokenHash, Response* refusal) {
    const std::string token = sessionToken(c.request.cookie);
    if (token.empty()) {
        *refusal = errorResponse(401, "no session: ask for an anonymous profile first");
        return false;
    }
    *tokenHash = sha256Hex(token);
    // The lookup goes by the same sha256Hex value that anonymousProfile() hands to createPlayer(),
    // so the store is not given the raw token.
    auto found = store_.sessionPlayer(*tokenHash);
    if (!found) {
        *refusal = errorResponse(401, "the session is not known");
        return false;
    }
    *player = *found;
    return true;
}

// Counts by player id on top of the per-address limit, so requests of one player add up across
// addresses. It needs a known player and therefore comes after sessionOf().
bool Routes::playerAllowed(const Player& player, Response* refusal) {
    if (perPlayer_.allow(player.id)) return true;
    *refusal = errorResponse(429, "too many requests for this player");
    return false;
}

bool Routes::scoringPlayer(Context& c, const std::string& gameId, Player* player,
                           Response* refusal) {
    std::string tokenHash;
    if (!sessionOf(c, player, &tokenHash, refusal)) return false;
    // Comes before playerAllowed(), so a score sent to the wrong game does not count against the
    // player's limit.
    if (player->gameId != gameId) {
        *refusal = errorResponse(403, "the player is not one of this game");
        return false;
    }
    return playerAllowed(*player, refusal);
}

Response Routes::handle(const Request& request) {
    Context c{request};
    // Runs before the path is looked at, so unknown routes and health checks count against the
    // address too.
    if (!perAddress_.allow(request.address))
        return errorResponse(429, "too many requests from this address");
    try {
        const auto parts = splitPath(request.path);
        const bool post = request.method == "POST";
        const bool get = request.method == "GET";
        auto wrongMethod = [] { return errorResponse(405, "method not allowed here"); };
        // Has to come before the "apps" test, which would answer 404: "/health" splits into only
        // two parts.
        if (request.path == "/health") return get ? success([](Writer&) {}) : wrongMethod();
        // From here on parts[2] exists, which the tests below rely on.
        if (parts.size() < 3 || !parts[0].empty() || parts[1] != "apps")
            return errorResponse(404, "no such route");
        if (parts.size() == 4 && parts[2] == "user" && parts[3] == "login")
            return post ? login(c) : wrongMethod();
        if (parts.size() == 3 && parts[2] == "user") return post ? profileUpdate(c) : wrongMethod();
        // "score" is left out so that "/apps/score/user" is read as a score route with "user" as
        // its game id, which knownGame() then refuses.
        if (parts.size() == 4 && parts[3] == "user" && parts[2] != "score") {
            if (!knownGame(parts[2])) return errorResponse(404, "no such game");
            return post ? anonymousProfile(c, parts[2]) : wrongMethod();
        }
        if (parts.size() >= 4 && parts[2] == "score") {
            const std::string& gameId = parts[3];
            // Tested before the method, so an unknown game answers 404 whatever the method is.
            if (!knownGame(gameId)) return errorResponse(404, "no such game");
            if (parts.size() == 4)
                return post ? overallScore(c, gameId) : get ? page(c, gameId, 0) : wrongMethod();
            if (parts.size() == 5 && parts[4] == "around")
                return get ? around(c, gameId) : wrongMethod();
            if (parts.size() == 6 && parts[4] == "level") {
                long long level = 0;
                // The range starts at 1 because 0 stands for the overall board, which must not be
                // reachable through a level's address.
                if (!parseInteger(parts[5], 1, ScoreBound::kLevels, &level))
                    return errorResponse(404, "no such level");
                if (post) return levelScore(c, gameId, static_cast<int>(level));
                if (get) return page(c, gameId, static_cast<int>(level));
                return wrongMethod();
            }
        }
        return errorResponse(404, "no such route");
    } catch (const SqlUnavailable& e) {
        // The exception's text goes to the log only; the client gets a fixed message. A 503 tells
        // it that trying again may help, unlike the 500 for other exceptions.
        engine::log("kolbaro-server: database unavailable: %s", e.what());
        return errorResponse(503, "the database is unavailable; try again");
    } catch (const std::exception& e) {
        engine::log("kolbaro-server: %s failed: %s", routeName(request).c_str(), e.what());
        return errorResponse(500, "internal error");
    }
}

Response Routes::anonymousProfile(Context& c, const std::string& gameId) {
    FormFields form;
    Response refusal;
    if (!readForm(c.request, {"gameId", "pushId", "pushRegId", "publisherId"}, kMaxFormBody, &form,
                  &refusal))
        return refusal;
    // The form may leave gameId out, but one that is sent must agree with the path.
    if (!form.get("gameId").empty() && form.get("gameId") != gameId)
        return errorResponse(400, "the form's gameId is not the address's");
    // Comes after the form checks, so a malformed form does not use up the address's allowance of
    // new profiles.
    if (!newProfiles_.allow(c.request.address))
        return errorResponse(429, "too many new profiles from this address");
    // The raw token goes into the cookie and only its hash to the store. An empty token means none
    // could be made, and the request stops before a player is created.
    const std::string token = newSessionToken();
    if (token.empty()) return errorResponse(500, "internal error");
    const Player player =
        store_.createPlayer(gameId, newUserName(), form.get("pushId"), form.get("pushRegId"),
                            form.get("publisherId"), sha256Hex(token));
    Response response = success([&player](Writer& out) {
        text(out, "userId", player.id);
        text(out, "userName", player.userName);
    });
    // Max-Age is 10 * 365 * 86400 seconds, about ten years. Secure depends on the settings because
    // browsers do not send such a cookie back over plain HTTP.
    response.setCookie = std::string(kCookieName) + "=" + token +
                         "; Path=/; Max-Age=315360000; HttpOnly; SameSite=Strict" +
                         (settings_.secureCookie ? "; Secure" : "");
    return response;
}

Response Routes::login(Context& c) {
    FormFields form;
    Response refusal;
    if (!readForm(c.request, {"userId", "gameId", "pushId", "pushRegId"}, kMaxFormBody, &form,
                  &refusal))
        return refusal;
    Player player;
    std::string tokenHash;
    // Login makes no session of its own: it needs the cookie that anonymousProfile() set earlier.
    if (!sessionOf(c, &player, &tokenHash, &refusal)) return refusal;
    if (!playerAllowed(player, &refusal)) return refusal;
    // userId must equal the id of the session's player, while gameId is compared only when it is
    // sent.
    if (form.get("userId") != player.id)
        return errorResponse(403, "the session is not this player's");
    if (!form.get("gameId").empty() && form.get("gameId") != player.gameId)
        return errorResponse(403, "the player is not one of this game");
    store_.recordLogin(player.id, form.get("pushId"), form.get("pushRegId"));
    return success([&player](Writer& out) {
        text(out, "userId", player.id);
        text(out, "userName", player.userName);
    });
}

Response Routes::profileUpdate(Context& c) {
    FormFields form;
    Response refusal;
    // gameId is listed although it is only compared below, since readForm() refuses a form with a
    // field that is not named here.
    if (!readForm(c.request,
                  {"gameId", "firstName", "lastName", "email", "picture", "userName", "gender",
                   "location", "pushId", "pushRegId", "gp_id"},
                  kMaxFormBody, &form, &refusal))
        return refusal;
    Player player;
    std::string tokenHash;
    if (!sessionOf(c, &player, &tokenHash, &refusal)) return refusal;
    if (!playerAllowed(player, &refusal)) return refusal;
    if (!form.get("gameId").empty() && form.get("gameId") != player.gameId)
        return errorResponse(403, "the player is not one of this game");
    // Filled by position: the values must stay in the order in which ProfileFields declares its
    // members, as a swap of two strings would still compile.
    ProfileFields fields{form.get("firstName"), form.get("lastName"), form.get("email"),
                         form.get("picture"),   form.get("userName"), form.get("gender"),
                         form.get("location"),  form.get("pushId"),   form.get("pushRegId"),
                         form.get("gp_id")};
    // The session's hash goes along because the update can move this session to another profile.
    const ProfileUpdate update =
        store_.updateProfile(player, fields, tokenHash, settings_.trustPlayGamesIds);
    if (!update.otherPlayerId.empty() && !update.sessionMoved)
        engine::log("kolbaro-server: a Play Games id already on another profile was kept there");
    return success([&update](Writer& out) {
        // The client must take over this id: login() compares the posted userId with the session's
        // player and would refuse the old one.
        if (update.sessionMoved) text(out, "newUserId", update.otherPlayerId);
    });
}

Response Routes::overallScore(Context& c, const std::string& gameId) {
    FormFields form;
    Response refusal;
    if (!readForm(c.request, {"score"}, kMaxFormBody, &form, &refusal)) return refusal;
    Player player;
    // Settles session, game and player limit in one call, before the score itself is judged.
    if (!scoringPlayer(c, gameId, &player, &refusal)) return refusal;
    long long score = 0;
    if (!scoreField(form, bound_.overallBound(), "the score is more than the levels can give",
                    &score, &refusal))
        return refusal;
    // The client's own total is a claim: it is kept apart from the boards the server computes.
    const ScoreResult result = store_.submitScore(gameId, player.id, 0, false, score);
    // verified is a constant false here, as no replay comes with an overall total.
    return success([&result](Writer& out) {
        out.Key("verified");
        out.Bool(false);
        out.Key("best");
        out.Int64(result.best);
        out.Key("overall");
        out.Int64(result.overall);
    });
}

Response Routes::levelScore(Context& c, const std::string& gameId, int level) {
    // Either a form "score=N", or the score in the query and the replay as the body (JSON lines).
    FormFields form;
    Response refusal;
    std::string type = c.request.contentType.substr(0, c.request.contentType.find(';'));
    for (char& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    // The body type decides where the score is read from: the query when the body is a replay, the
    // form otherwise. In the form case the query is not looked at.
    const bool withReplay = type == kReplayType;
    if (withReplay) {
        if (!readQuery(c.request, {"score"}, &form, &refusal)) return refusal;
        // The limit is 1 << 20, or 1048576 bytes, far above kMaxFormBody, so a replay does not go
        // through readForm().
        if (c.request.body.size() > kMaxReplayBody)
            return errorResponse(413, "the replay is too long");
        if (!isCleanText(c.request.body, true))
            return errorResponse(400, "the replay is not clean UTF-8 text");
    } else if (!readForm(c.request, {"score"}, kMaxFormBody, &form, &refusal)) {
        return refusal;
    }
    Player player;
    // Session, player limit and score bound are all settled before verify(), which may wait for a
    // slot and then runs a child process for this request.
    if (!scoringPlayer(c, gameId, &player, &refusal)) return refusal;
    long long score = 0;
    if (!scoreField(form, bound_.levelBound(level),
                    "the score is more than the level's board can give", &score, &refusal))
        return refusal;
    // A replay that fails does not refuse the upload: the score is still submitted, with verified
    // false, and the answer carries the reason.
    ReplayVerdict verdict;
    if (withReplay)
        verdict = verifier_.verify(level, score, c.request.body);
    else
        verdict.reason = "no replay";
    const ScoreResult result =
        store_.submitScore(gameId, player.id, level, verdict.verified, score);
    return success([&](Writer& out) {
        out.Key("level");
        out.Int(level);
        out.Key("verified");
        out.Bool(verdict.verified);
        if (!verdict.verified) text(out, "reason", verdict.reason);
        out.Key("best");
        out.Int64(result.best);
        out.Key("improved");
        out.Bool(result.improved);
        out.Key("overall");
        out.Int64(result.overall);
    });
}

Response Routes::page(Context& c, const std::string& gameId, int board) {
    FormFields query;
    Response refusal;
    if (!readQuery(c.request, {"offset", "limit", "verified"}, &query, &refusal)) return refusal;
    // These repeat the fallbacks given to numberField() below, which sets each of them either way;
    // keep the two in step.
    long long offset = 0, limit = 10, verified = 1;
    if (!numberField(query, "offset", 0, 0, 1000000000, &offset, &refusal) ||
        !numberField(query, "limit", 10, 1, kMaxPage, &limit, &refusal) ||
        !numberField(query, "verified", 1, 0, 1, &verified, &refusal))
        return refusal;
    // A page needs no session; with one, the player's own entry is marked.
    std::string me;
    // A session the store does not know is no error on this route: the 401 lands in ignored, me
    // stays empty and the page is served without a mark.
    if (!sessionToken(c.request.cookie).empty()) {
        Player player;
        std::string tokenHash;
        Response ignored;
        if (sessionOf(c, &player, &tokenHash, &ignored)) me = player.id;
    }
    const BoardPage result = store_.page(gameId, board, verified == 1, offset, limit);
    return success([&](Writer& out) {
        // The same board number drives both fields: 0 is written as "overall" with level 0, any
        // other as "level" with its number.
        text(out, "board", board == 0 ? "overall" : "level");
        out.Key("level");
        out.Int(board);
        out.Key("verified");
        out.Bool(verified == 1);
        out.Key("total");
        out.Int64(result.total);
        out.Key("offset");
        out.Int64(offset);
        writeEntries(out, result, me);
    });
}

Response Routes::around(Context& c, const std::string& gameId) {
    FormFields query;
    Response refusal;
    if (!readQuery(c.request, {"level", "radius", "verified"}, &query, &refusal)) return refusal;
    long long level = 0, radius = 2, verified = 1;
    if (!numberField(query, "level", 0, 0, ScoreBound::kLevels, &level, &refusal) ||
        !numberField(query, "radius", 2, 0, 10, &radius, &refusal) ||
        !numberField(query, "verified", 1, 0, 1, &verified, &refusal))
        return refusal;
    // Unlike page(), this route cannot do without a session, since the player's rank is the centre
    // of the answer.
    Player player;
    std::string tokenHash;
    if (!sessionOf(c, &player, &tokenHash, &refusal)) return refusal;
    const int board = static_cast<int>(level);
    const long long rank = store_.rankOf(gameId, board, verified == 1, player.id);
    BoardPage result;
    // Ranks start at 1 and offsets at 0, hence the extra 1. Rank 7 with radius 2 asks for 5
    // entries from offset 4, which are places 5 to 9. At rank 1 the offset would be -2 and is
    // raised to 0; the limit stays 5, so the window then reaches further down, to place 5.
    if (rank > 0) {
        result = store_.page(gameId, board, verified == 1, std::max(0LL, rank - 1 - radius),
                             2 * radius + 1);
    } else {
        // A player without a rank has no neighbours to show. Only the total is taken from a page
        // of one entry, and the answer's entries stay empty.
        result.total = store_.page(gameId, board, verified == 1, 0, 1).total;
    }
    return success([&](Writer& out) {
        text(out, "board", board == 0 ? "overall" : "level");
        out.Key("level");
        out.Int(board);
        out.Key("verified");
        out.Bool(verified == 1);
        out.Key("rank");
        // Passed on as the store gave it, so a client should read a value below 1 as not ranked on
        // this board.
        out.Int64(rank);
        out.Key("total");
        out.Int64(result.total);
        writeEntries(out, result, player.id);
    });
}

}  // namespace server
