// The routes against a real store, once on SQLite and once on a PostgreSQL the test starts:
// every route with good and bad input, the session-cookie rule, the score bounds, the boards'
// order and "around me", replays that reproduce their score and replays edited by a byte.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "ServerTestSupport.h"
#include "server/Routes.h"
#include "server/Secrets.h"
#include "server/SqlConnection.h"

using namespace server;
using servertest::Backend;

namespace {

// The one game that settings() lets the routes serve; the paths and the forms' gameId both have to
// name it.
const std::string kGame = "5f3a9c1e7b2d4e6f8a0b1c2d";
const std::string kForm = "application/x-www-form-urlencoded";

// A body that is not JSON gives a document that is not an object, and reading a member of that
// would hit RapidJSON's assertion; the table-driven tests therefore assert IsObject() first.
rapidjson::Document parse(const Response& response) {
    rapidjson::Document doc;
    doc.Parse(response.body.c_str());
    return doc;
}

// A replay of level 2 won by the bot, recorded once per test process.
const std::string& recordedReplay() {
    // The simulator runs at the first call, and later calls, on either backend, get the same text.
    // A recording that was not written gives an empty text, which the replay tests assert against
    // before using it.
    static std::string text = [] {
        servertest::TempFolder folder;
        int status = 0;
        servertest::runCommand(std::string(KOLBARO_BIN_DIR) +
                                   "/kolbaro-sim play --level 2 --autoplay --quiet --data-dir " +
                                   folder.path() + " --record " + folder.path() +
                                   "/g.jsonl >/dev/null 2>&1",
                               &status);
        std::ifstream file(folder.path() + "/g.jsonl");
        std::stringstream all;
        all << file.rdbuf();
        return all.str();
    }();
    return text;
}
// The replay's game score: level 2 as the bot plays it on seed 1.
long long replayScore() {
    const std::string& text = recordedReplay();
    (void)text;
    // The score comes from playing the recording back, as the verifier will, and not from the run
    // that made it. It is -1 when the output holds no score, so callers assert that it is above 0.
    static long long score = [] {
        servertest::TempFolder folder;
        { std::ofstream(folder.path() + "/g.jsonl") << recordedReplay(); }
        // The stream above is a temporary, destroyed at the end of its statement, so the replay is
        // flushed and closed before the simulator opens it.
        int status = 0;
        // grep leaves just the "end" line, because the output is one JSON object per line and
        // Parse() refuses text with more than one root value.
        const std::string out = servertest::runCommand(
            std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim replay " + folder.path() +
                "/g.jsonl --quiet 2>/dev/null | grep '\"event\": \"end\"'",
            &status);
        rapidjson::Document doc;
        doc.Parse(out.c_str());
        return doc.IsObject() && doc.HasMember("score") ? doc["score"].GetInt64() : -1LL;
    }();
    return score;
}

// The parameter names the database backend. Requests are handed straight to Routes::handle() with
// no socket between, so a test sees the status, body and cookie exactly as the routes return them.
class RoutesTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        backend_ = std::make_unique<Backend>(GetParam());
        ASSERT_NO_FATAL_FAILURE(backend_->open());
        // A skip raised inside open() returns from that function alone, so SetUp() has to stop
        // here itself or it would go on to open a store without a database.
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(bound_.load(KOLBARO_SOURCE_ASSETS, &error)) << error;
        store_ = std::make_unique<ScoreStore>(backend_->address(), 4);
        store_->open();
        verifier_ =
            std::make_unique<ReplayVerifier>(std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim", 60, 2);
        makeRoutes(settings());
    }
    // A rate of 0 leaves that limit off. The tests send dozens of requests from one address within
    // moments, and a limit would turn the expected statuses into 429; the rate test switches on
    // one limit at a time.
    static RouteSettings settings() {
        RouteSettings s;
        s.games = {kGame};
        s.perAddressPerSecond = 0;
        s.perPlayerPerSecond = 0;
        s.newProfilesPerSecond = 0;
        return s;
    }
    // New routes are built over the same store, bound and verifier, so players and sessions made
    // earlier stay valid while the rate limits start afresh. Tests call this again to change a
    // setting halfway.
    void makeRoutes(const RouteSettings& s) {
        routes_ = std::make_unique<Routes>(*store_, bound_, *verifier_, s);
    }

    // The query goes in without its question mark. A method other than POST is sent without a
    // content type whatever type says, and the address is the same for all calls, so a limit per
    // address counts them together.
    Response call(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& cookie = "", const std::string& query = "",
                  const std::string& type = kForm) {
        Request r;
        r.method = method;
        r.path = path;
        r.query = query;
        r.body = body;
        r.contentType = method == "POST" ? type : "";
        r.cookie = cookie;
        r.address = "127.0.0.1";
        return routes_->handle(r);
    }

    // The cookie is held as the bare "ksid=..." pair, the way a client sends it back.
    struct Player {
        std::string id, name, cookie;
    };
    // Makes a new profile with its own session. On failure it records the failed check and returns
    // a Player with empty strings, since gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    Player anonymous() {
        Response r = call("POST", "/apps/" + kGame + "/user",
                          "gameId=" + kGame + "&pushId=&pushRegId=&publisherId=vorlix");
        EXPECT_EQ(r.status, 200) << r.body;
        auto doc = parse(r);
        Player p;
        if (!doc.IsObject() || !doc.HasMember("userId")) return p;
        p.id = doc["userId"].GetString();
        p.name = doc["userName"].GetString();
        // Cuts the attributes off: "ksid=abc; HttpOnly" becomes "ksid=abc". Without a semicolon
        // the whole text is kept.
        p.cookie = r.setCookie.substr(0, r.setCookie.find(';'));
        return p;
    }
    // The score travels in one of two ways: in the form body when there is no replay, or in the
    // query when the replay itself is the body. An empty replay therefore means a plain score, and
    // a test that wants a blank replay body has to pass at least a space.
    Response levelScore(const Player& p, int level, long long score,
                        const std::string& replay = "") {
        const std::string path = "/apps/score/" + kGame + "/level/" + std::to_string(level);
        if (replay.empty()) return call("POST", path, "score=" + std::to_string(score), p.cookie);
        return call("POST", path, replay, p.cookie, "score=" + std::to_string(score),
                    Routes::kReplayType);
    }

    // Members are destroyed in reverse order of declaration, so the routes go before the verifier,
    // the store and the bound they were built on, and the backend goes last. Keep that order when
    // adding one.
    std::unique_ptr<Backend> backend_;
    ScoreBound bound_;
    std::unique_ptr<ScoreStore> store_;
    std::unique_ptr<ReplayVerifier> verifier_;
    std::unique_ptr<Routes> routes_;
};

TEST_P(RoutesTest, AnonymousProfileGivesAnIdANameAndASessionCookieStoredOnlyAsItsHash) {
    Response r = call("POST", "/apps/" + kGame + "/user",
                      "gameId=" + kGame + "&pushId=p%26q&pushRegId=r&publisherId=vorlix");
    ASSERT_EQ(r.status, 200) << r.body;
    auto doc = parse(r);
    EXPECT_STREQ(doc["status"].GetString(), "success");
    EXPECT_EQ(std::string(doc["userId"].GetString()).size(), 24u);
    EXPECT_GT(std::string(doc["userName"].GetString()).size(), 0u);
    // rfind with position 0 can match at the very start only, so this checks that the cookie
    // begins with "ksid=".
    ASSERT_EQ(r.setCookie.rfind("ksid=", 0), 0u);
    EXPECT_NE(r.setCookie.find("HttpOnly"), std::string::npos);
    // Five characters are the length of "ksid="; the 64 after them are the session token.
    const std::string token = r.setCookie.substr(5, 64);

    // A second connection reads the tables directly, past the store, to see what was really
    // written. The profile made above is the only one in this database, hence exactly one session
    // row.
    auto db = openConnection(backend_->address());
    auto rows = db->query("SELECT token_hash FROM sessions", {});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], sha256Hex(token));
    EXPECT_NE(rows[0][0], token);
    // The escaped ampersand in p%26q must reach the database as part of the value and not split
    // the form into another field.
    auto push = db->query("SELECT push_id FROM players", {});
    EXPECT_EQ(push[0][0], "p&q");
}

// The two refusals differ: 401 means the cookie gives no known session, 403 that the session is
// real but the form names another player, another game or no player.
TEST_P(RoutesTest, LoginNeedsTheCookieOfThatPlayer) {
    Player a = anonymous(), b = anonymous();
    const std::string loginPath = "/apps/user/login";
    auto form = [](const std::string& id) {
        return "userId=" + id + "&gameId=" + kGame + "&pushId=&pushRegId=";
    };
    struct Case {
        const char* what;
        std::string body, cookie;
        int status;
    } cases[] = {
        {"own cookie", form(a.id), a.cookie, 200},
        {"another player's id", form(b.id), a.cookie, 403},
        {"no cookie", form(a.id), "", 401},
        {"a made-up session", form(a.id), "ksid=" + std::string(64, 'a'), 401},
        {"a malformed session", form(a.id), "ksid=zz", 401},
        {"another game", "userId=" + a.id + "&gameId=0a1b2c3d4e5f60718293a4b5", a.cookie, 403},
        {"empty id", form(""), a.cookie, 403},
        {"cookie among others", form(b.id), "x=1; " + b.cookie + "; y=2", 200},
    };
    for (const Case& c : cases) {
        Response r = call("POST", loginPath, c.body, c.cookie);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        auto doc = parse(r);
        ASSERT_TRUE(doc.IsObject()) << c.what;
        EXPECT_STREQ(doc["status"].GetString(), c.status == 200 ? "success" : "error") << c.what;
    }
}

// The cases that send a cookie do so to get past the session check, so that their status comes
// from the bad input itself. Where the value stands matters too: level 61 in the path is an
// unknown page, 404, but in the query it is a bad value, 400. Likewise a field of 257 characters
// is 400, while a form of some 5000 is refused as a whole with 413.
TEST_P(RoutesTest, EveryRouteRefusesBadInput) {
    Player a = anonymous();
    const std::string user = "/apps/" + kGame + "/user";
    const std::string score = "/apps/score/" + kGame;
    struct Case {
        const char* what;
        std::string method, path, body, query, type;
        bool withCookie;
        int status;
    } cases[] = {
        {"unknown game", "POST", "/apps/" + std::string(24, 'e') + "/user", "", "", kForm, false,
         404},
        {"game id not hex", "POST", "/apps/XYZ/user", "", "", kForm, false, 404},
        {"form game differs", "POST", user, "gameId=" + std::string(24, '0'), "", kForm, false,
         400},
        {"unknown field", "POST", user, "gameId=" + kGame + "&admin=1", "", kForm, false, 400},
        {"broken escape", "POST", user, "pushId=%zz", "", kForm, false, 400},
        {"half escape", "POST", user, "pushId=%4", "", kForm, false, 400},
        {"field twice", "POST", user, "pushId=a&pushId=b", "", kForm, false, 400},
        {"control byte", "POST", user, "pushId=a%0Ab", "", kForm, false, 400},
        {"not UTF-8", "POST", user, "pushId=%C3%28", "", kForm, false, 400},
        {"pair without =", "POST", user, "pushId", "", kForm, false, 400},
        {"field too long", "POST", user, "pushId=" + std::string(257, 'a'), "", kForm, false, 400},
        {"form too long", "POST", user, "pushId=" + std::string(5000, 'a'), "", kForm, false, 413},
        {"json body", "POST", user, "{}", "", "application/json", false, 415},
        {"get on profile", "GET", user, "", "", "", false, 405},
        {"get on login", "GET", "/apps/user/login", "", "", "", false, 405},
        {"score no cookie", "POST", score, "score=5", "", kForm, false, 401},
        {"score missing", "POST", score, "", "", kForm, true, 400},
        {"score not a number", "POST", score, "score=abc", "", kForm, true, 400},
        {"score negative", "POST", score, "score=-5", "", kForm, true, 400},
        {"score leading zero", "POST", score, "score=05", "", kForm, true, 400},
        {"score with sign", "POST", score, "score=%2B5", "", kForm, true, 400},
        {"score huge", "POST", score, "score=99999999999999999999", "", kForm, true, 400},
        {"level 0", "POST", score + "/level/0", "score=5", "", kForm, true, 404},
        {"level 61", "POST", score + "/level/61", "score=5", "", kForm, true, 404},
        {"level 01", "GET", score + "/level/01", "", "", "", true, 404},
        {"page offset negative", "GET", score, "", "offset=-1", "", false, 400},
        {"page limit 0", "GET", score, "", "limit=0", "", false, 400},
        {"page limit 101", "GET", score, "", "limit=101", "", false, 400},
        {"page unknown query", "GET", score, "", "offset=0&sort=name", "", false, 400},
        {"page broken query", "GET", score, "", "offset=1&&limit=2", "", false, 400},
        {"page verified 2", "GET", score, "", "verified=2", "", false, 400},
        {"around no cookie", "GET", score + "/around", "", "", "", false, 401},
        {"around radius 11", "GET", score + "/around", "", "radius=11", "", true, 400},
        {"around level 61", "GET", score + "/around", "", "level=61", "", true, 400},
        {"unknown route", "GET", "/apps/score/" + kGame + "/best", "", "", "", false, 404},
        {"outside apps", "GET", "/admin", "", "", "", false, 404},
        {"put", "PUT", score, "score=5", "", kForm, true, 405},
        {"replay without score", "POST", score + "/level/1", "{}", "", Routes::kReplayType, true,
         400},
        {"replay with a control byte", "POST", score + "/level/1", std::string("{}\x01"), "score=5",
         Routes::kReplayType, true, 400},
        {"replay on the overall board", "POST", score, "{}", "score=5", Routes::kReplayType, true,
         415},
    };
    for (const Case& c : cases) {
        Response r = call(c.method, c.path, c.body, c.withCookie ? a.cookie : "", c.query, c.type);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
        auto doc = parse(r);
        ASSERT_TRUE(doc.IsObject()) << c.what;
        EXPECT_STREQ(doc["status"].GetString(), "error") << c.what;
        EXPECT_TRUE(doc["error"].IsString()) << c.what;
    }
    // None of them wrote a score.
    auto page = parse(call("GET", score, "", "", "verified=0"));
    // Scores sent without a replay land on the unverified board, so that is where a write by one
    // of the refused requests would show.
    EXPECT_EQ(page["total"].GetInt(), 0);
}

// The order of the cases matters: the profile update sets the name, and the level score of 300
// puts the player on the board, both of which are read back after the loop.
TEST_P(RoutesTest, GoodRequestsOfEveryRoute) {
    Player a = anonymous();
    const std::string score = "/apps/score/" + kGame;
    struct Case {
        const char* what;
        std::string method, path, body, query;
    } cases[] = {
        {"health", "GET", "/health", "", ""},
        {"login", "POST", "/apps/user/login",
         "userId=" + a.id + "&gameId=" + kGame + "&pushId=x&pushRegId=y", ""},
        {"profile update", "POST", "/apps/user",
         "gameId=" + kGame +
             "&firstName=Ann&lastName=Lee&email=a%40b.c&picture=&userName=Ann+%26+Co"
             "&gender=&location=&pushId=&pushRegId=&gp_id=",
         ""},
        {"overall score", "POST", score, "score=120", ""},
        {"level score", "POST", score + "/level/1", "score=300", ""},
        {"overall page", "GET", score, "", "offset=0&limit=10"},
        {"level page", "GET", score + "/level/1", "", "offset=0&limit=100&verified=0"},
        {"page without query", "GET", score, "", ""},
        {"around", "GET", score + "/around", "", "level=1&radius=2&verified=0"},
    };
    // All the requests carry the cookie, also those that need none, such as the health check and
    // the pages.
    for (const Case& c : cases) {
        Response r = call(c.method, c.path, c.body, a.cookie, c.query);
        EXPECT_EQ(r.status, 200) << c.what << ": " << r.body;
        auto doc = parse(r);
        ASSERT_TRUE(doc.IsObject()) << c.what;
        EXPECT_STREQ(doc["status"].GetString(), "success") << c.what;
    }
    // The profile update's name is the player's name on the boards.
    auto page = parse(call("GET", score + "/level/1", "", "", "verified=0"));
    ASSERT_EQ(page["entries"].Size(), 1u);
    EXPECT_STREQ(page["entries"][0]["userName"].GetString(), "Ann & Co");
    EXPECT_EQ(page["entries"][0]["score"].GetInt(), 300);
    EXPECT_FALSE(page["entries"][0]["me"].GetBool());  // asked without a session
}

TEST_P(RoutesTest, ScoresAreBoundedByWhatTheBoardCanGive) {
    Player a = anonymous();
    const long long level = bound_.levelBound(3);
    const long long overall = bound_.overallBound();
    ASSERT_GT(level, 0);
    // The overall bound has to be the sum of the bounds of levels 1 to kLevels, as the overall
    // score is a sum of level bests. The sum is worked out here again to catch the two drifting
    // apart.
    ASSERT_EQ(overall, [&] {
        long long sum = 0;
        for (int l = 1; l <= ScoreBound::kLevels; ++l) sum += bound_.levelBound(l);
        return sum;
    }());
    // The bound itself is still accepted and one point more is refused with 422, a status of its
    // own for a well-formed number that is too high.
    struct Case {
        std::string path;
        long long score;
        int status;
    } cases[] = {
        {"/apps/score/" + kGame + "/level/3", level, 200},
        {"/apps/score/" + kGame + "/level/3", level + 1, 422},
        {"/apps/score/" + kGame, overall, 200},
        {"/apps/score/" + kGame, overall + 1, 422},
    };
    for (const Case& c : cases) {
        Response r = call("POST", c.path, "score=" + std::to_string(c.score), a.cookie);
        EXPECT_EQ(r.status, c.status) << c.path << " " << c.score << ": " << r.body;
    }
    // The bound is above what a won game scores.
    ASSERT_GT(replayScore(), 0);
    // A bound at or below a real win would turn honest players away, so it is compared with a game
    // that was actually played.
    EXPECT_LT(replayScore(), bound_.levelBound(2));
}

TEST_P(RoutesTest, ABoardRanksBestFirstAndAroundMeShowsTheNeighbours) {
    std::vector<Player> players;
    // A board holds one best per player, so seven entries take seven profiles.
    for (int i = 0; i < 7; ++i) players.push_back(anonymous());
    // The scores are out of order on purpose: ranks that followed the order of arrival would not
    // give the expected 900, 800, 700.
    const long long scores[] = {500, 900, 100, 700, 300, 800, 600};
    for (int i = 0; i < 7; ++i) ASSERT_EQ(levelScore(players[i], 4, scores[i]).status, 200);
    // A lower score later does not lower a best.
    ASSERT_EQ(levelScore(players[1], 4, 10).status, 200);

    const std::string path = "/apps/score/" + kGame + "/level/4";
    auto top = parse(call("GET", path, "", players[0].cookie, "verified=0&limit=3"));
    ASSERT_EQ(top["entries"].Size(), 3u);
    EXPECT_EQ(top["total"].GetInt(), 7);
    const long long expected[] = {900, 800, 700};
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(top["entries"][i]["rank"].GetInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(top["entries"][i]["score"].GetInt64(), expected[i]);
    }
    // An offset of 5 skips ranks 1 to 5 and leaves two of the seven, 300 and 100, although the
    // limit is 10. The rank is counted from the top of the board and not of the page, so the first
    // entry here is 6.
    auto second = parse(call("GET", path, "", "", "verified=0&offset=5&limit=10"));
    ASSERT_EQ(second["entries"].Size(), 2u);
    EXPECT_EQ(second["entries"][0]["rank"].GetInt(), 6);
    EXPECT_EQ(second["entries"][1]["score"].GetInt(), 100);

    // players[0] (500) is 5th: 700, 600 above, 300, 100 below.
    auto around = parse(call("GET", "/apps/score/" + kGame + "/around", "", players[0].cookie,
                             "level=4&radius=2&verified=0"));
    EXPECT_EQ(around["rank"].GetInt(), 5);
    ASSERT_EQ(around["entries"].Size(), 5u);
    const long long near[] = {700, 600, 500, 300, 100};
    for (unsigned i = 0; i < 5; ++i) {
        EXPECT_EQ(around["entries"][i]["score"].GetInt64(), near[i]);
        // The scores run 700, 600, 500, 300, 100, so the asking player stands in the middle, at
        // index 2, and no neighbour may be marked as "me".
        EXPECT_EQ(around["entries"][i]["me"].GetBool(), i == 2);
    }
    // Not on the board: rank 0, no entries.
    Player newcomer = anonymous();
    auto none = parse(
        call("GET", "/apps/score/" + kGame + "/around", "", newcomer.cookie, "level=4&verified=0"));
    EXPECT_EQ(none["rank"].GetInt(), 0);
    EXPECT_EQ(none["entries"].Size(), 0u);
    // The total counts the whole board, so it stays 7 for a player who is not on it.
    EXPECT_EQ(none["total"].GetInt(), 7);
    // Unverified scores are kept apart: the verified board is empty.
    auto verified = parse(call("GET", path, "", "", ""));
    // The request named no board, which shows that a page without the "verified" field reads the
    // verified one.
    EXPECT_EQ(verified["total"].GetInt(), 0);
}

// Sends the recorded game with the score it plays back to. This is the one test here that fills
// the verified boards, so it needs a working simulator twice: to make the replay and to verify it.
TEST_P(RoutesTest, AReplayThatReproducesItsScoreIsVerifiedAndRanksOverall) {
    ASSERT_FALSE(recordedReplay().empty());
    const long long score = replayScore();
    ASSERT_GT(score, 0);
    Player a = anonymous();
    Response r = levelScore(a, 2, score, recordedReplay());
    ASSERT_EQ(r.status, 200) << r.body;
    auto doc = parse(r);
    EXPECT_TRUE(doc["verified"].GetBool()) << r.body;
    // The overall figure adds up the player's verified level bests; with level 2 as the only one,
    // it equals that level's score.
    EXPECT_EQ(doc["overall"].GetInt64(), score);
    auto overall = parse(call("GET", "/apps/score/" + kGame, "", a.cookie, ""));
    ASSERT_EQ(overall["entries"].Size(), 1u);
    EXPECT_EQ(overall["entries"][0]["score"].GetInt64(), score);
    EXPECT_TRUE(overall["entries"][0]["me"].GetBool());
    auto level = parse(call("GET", "/apps/score/" + kGame + "/level/2", "", "", ""));
    // Read without a cookie and without a query: the entry is on the public, verified page of the
    // level.
    EXPECT_EQ(level["total"].GetInt(), 1);
}

// Edits one byte of the replay at the first place where `from` occurs after `after`.
std::string editByte(const std::string& text, const std::string& after, char from, char to) {
    // The search for the byte starts right behind the marker and takes the first match from there
    // on, so "moves":30 edited from 0 to 9 becomes "moves":39. When the marker or the byte is not
    // found, the text comes back unchanged, which the caller has to notice.
    std::string edited = text;
    size_t at = edited.find(after);
    at = at == std::string::npos ? std::string::npos : edited.find(from, at + after.size());
    if (at != std::string::npos) edited[at] = to;
    return edited;
}

// Turns the digit right after the first `after` into another one (an aim far off the recorded).
std::string editDigit(const std::string& text, const std::string& after) {
    std::string edited = text;
    const size_t at = edited.find(after);
    if (at == std::string::npos) return edited;
    char& digit = edited[at + after.size()];
    // A 9 becomes 1 and anything else becomes 9, so the result always differs from the input: an x
    // of 412 turns into 912. Changing the leading digit moves the aim far enough to matter.
    digit = digit == '9' ? '1' : '9';
    return edited;
}

TEST_P(RoutesTest, AReplayEditedByAByteOrClaimingAnotherScoreIsNotVerified) {
    const std::string& replay = recordedReplay();
    ASSERT_FALSE(replay.empty());
    const long long score = replayScore();
    // The marker before the hash is 8 characters long, so the byte at find() + 8 is the first hash
    // digit. It is passed as the byte to look for, which makes the edit hit exactly that place; a
    // 0 turns into 1 and any other digit into 0.
    struct Case {
        const char* what;
        std::string replay;
        int level;
        long long score;
    } cases[] = {
        {"a hash digit",
         editByte(replay, "\"hash\":\"", replay[replay.find("\"hash\":\"") + 8],
                  replay[replay.find("\"hash\":\"") + 8] == '0' ? '1' : '0'),
         2, score},
        {"a tap's aim", editDigit(replay, "\"input\":\"tap\",\"x\":"), 2, score},
        {"the shots of the level", editByte(replay, "\"moves\":", '0', '9'), 2, score},
        {"another level", editByte(replay, "\"level\":", '2', '3'), 3, score},
        {"another score claimed", replay, 2, score + 5},
        {"not a replay", "hello", 2, score},
        {"empty", "", 2, score},
    };
    Player a = anonymous();
    for (const Case& c : cases) {
        // An edit that found no match would send the good replay and test nothing. The check
        // covers the cases that keep both score and length; the one claiming another score sends
        // the replay unedited on purpose, and the two short texts differ in length.
        if (c.score == score && c.replay.size() == replay.size()) {
            ASSERT_NE(c.replay, replay) << c.what << ": the edit found nothing to change";
        }
        // The empty case goes out as a single space, because levelScore() would otherwise send a
        // plain score form and no replay would be judged. A replay that fails is no error of the
        // request: the answer is 200 with verified false and a reason.
        Response r = levelScore(a, c.level, c.score, c.replay.empty() ? " " : c.replay);
        ASSERT_EQ(r.status, 200) << c.what << ": " << r.body;
        auto doc = parse(r);
        EXPECT_FALSE(doc["verified"].GetBool()) << c.what;
        EXPECT_TRUE(doc["reason"].IsString()) << c.what;
    }
    // Nothing reached the verified boards; the claims are kept apart.
    auto overall = parse(call("GET", "/apps/score/" + kGame, "", "", ""));
    EXPECT_EQ(overall["total"].GetInt(), 0);
    auto level = parse(call("GET", "/apps/score/" + kGame + "/level/2", "", "", "verified=0"));
    // The claims on level 2 all come from one player, so they share one entry; the claim for level
    // 3 belongs to another board.
    EXPECT_EQ(level["total"].GetInt(), 1);
}

// When the ids are trusted, a profile that sends an id already held by another is moved to that
// other profile: the answer names it in newUserId and the sender's cookie then belongs to it. When
// they are not, the update still succeeds but the session stays where it was.
TEST_P(RoutesTest, APlayGamesIdOfAnotherProfileMovesTheSessionOnlyWhenTrusted) {
    for (bool trusted : {false, true}) {
        RouteSettings s = settings();
        s.trustPlayGamesIds = trusted;
        makeRoutes(s);
        Player a = anonymous(), b = anonymous();
        // Both rounds run on the same store, so each uses its own id, gp-u and then gp-t; a shared
        // one would already belong to a profile of the first round.
        const std::string gp = std::string("gp-") + (trusted ? "t" : "u");
        auto update = [&](const Player& p) {
            return call("POST", "/apps/user", "gameId=" + kGame + "&userName=&gp_id=" + gp,
                        p.cookie);
        };
        // The first profile to send the id has nobody to be moved to, so no newUserId may appear
        // under either setting. This has to come before b's update, which is the one that meets a
        // taken id.
        auto first = parse(update(a));
        EXPECT_STREQ(first["status"].GetString(), "success");
        EXPECT_FALSE(first.HasMember("newUserId"));
        auto second = parse(update(b));
        EXPECT_STREQ(second["status"].GetString(), "success");
        // Logging in as a with b's cookie shows which profile the session really belongs to,
        // beyond what the update's answer said.
        Response login = call("POST", "/apps/user/login", "userId=" + a.id, b.cookie);
        if (trusted) {
            ASSERT_TRUE(second.HasMember("newUserId"));
            EXPECT_EQ(second["newUserId"].GetString(), a.id);
            EXPECT_EQ(login.status, 200);
        } else {
            EXPECT_FALSE(second.HasMember("newUserId"));
            EXPECT_EQ(login.status, 403);
        }
    }
}

TEST_P(RoutesTest, RateLimitsPerAddressAndPerPlayer) {
    RouteSettings s = settings();
    // At 0.001 a second a new request is earned after 1000 seconds, so nothing is refilled while
    // the test runs and the burst alone decides: three scores pass and the fourth gets 429.
    s.perPlayerPerSecond = 0.001;
    s.perPlayerBurst = 3;
    makeRoutes(s);
    Player a = anonymous();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(levelScore(a, 1, 10 + i).status, 200) << i;
    EXPECT_EQ(levelScore(a, 1, 20).status, 429);
    // Another player is not held back by the first.
    Player b = anonymous();
    EXPECT_EQ(levelScore(b, 1, 20).status, 200);

    // New profiles have a slower bucket of their own, per address.
    s = settings();
    s.newProfilesPerSecond = 0.001;
    s.newProfilesBurst = 2;
    // Starting from settings() again switched the player limit off, so just the limit on new
    // profiles is at work in this part.
    makeRoutes(s);
    const std::string newProfile = "/apps/" + kGame + "/user";
    EXPECT_EQ(call("POST", newProfile, "gameId=" + kGame).status, 200);
    EXPECT_EQ(call("POST", newProfile, "gameId=" + kGame).status, 200);
    EXPECT_EQ(call("POST", newProfile, "gameId=" + kGame).status, 429);
    EXPECT_EQ(levelScore(a, 1, 30).status, 200);  // the players there go on

    // The limit per address applies before any session is needed: even the health check, sent
    // without a cookie, is refused once the burst of 2 is used up.
    s = settings();
    s.perAddressPerSecond = 0.001;
    s.perAddressBurst = 2;
    makeRoutes(s);
    EXPECT_EQ(call("GET", "/health", "").status, 200);
    EXPECT_EQ(call("GET", "/health", "").status, 200);
    EXPECT_EQ(call("GET", "/health", "").status, 429);
}

// A second store opens the same database while the first is still in use, as a restarted server
// would find it. Opening must neither apply the schema again nor lose the score already there.
TEST_P(RoutesTest, MigratingAgainKeepsTheDataAndTheSchemaVersion) {
    Player a = anonymous();
    ASSERT_EQ(levelScore(a, 1, 40).status, 200);
    ScoreStore again(backend_->address(), 2);
    again.open();
    EXPECT_EQ(again.page(kGame, 1, false, 0, 10).total, 1);
    auto db = openConnection(backend_->address());
    auto rows = db->query("SELECT MAX(version) FROM schema_migrations", {});
    // Query results come back as text, so the version is compared with "1" and not with a number.
    EXPECT_EQ(rows[0][0], "1");
}

// Runs the whole suite once per backend and ends the test names in the backend's name, so that a
// failure shows which database it came from.
INSTANTIATE_TEST_SUITE_P(Backends, RoutesTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
