// kolbaro-server as a process over real HTTP on 127.0.0.1: the limits on headers and bodies,
// the session cookie kept by an HTTP client, and two server processes serving the same players
// from one PostgreSQL (the servers keep nothing of their own).
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <atomic>
#include <thread>

#include "ServerTestSupport.h"

using servertest::Backend;
using servertest::ServerProcess;

namespace {

// Each test opens a Backend first, starts one or two ServerProcess objects on its address and
// folder, and then talks to them only through httplib clients, so what is checked is status codes,
// headers and JSON bodies. A test that needs a player calls anonymous() and sends the returned
// cookie by hand with each later request. The parameterised fixture runs the limits on SQLite and
// on PostgreSQL; the two-server test needs PostgreSQL and the CORS test makes do with SQLite.
// Backends are declared before servers, so that the servers stop first.
const std::string kGame = "5f3a9c1e7b2d4e6f8a0b1c2d";
const char* const kForm = "application/x-www-form-urlencoded";

// The document copies the strings it reads, so it may outlive body. Callers index members
// directly, which RapidJSON allows only on an object that has them; check the status or size
// first.
rapidjson::Document parse(const std::string& body) {
    rapidjson::Document doc;
    doc.Parse(body.c_str());
    return doc;
}

struct Session {
    std::string id, cookie;
};

// Gives an empty Session when there is no answer or the status is not 200, so callers assert on id
// before they use it.
Session anonymous(httplib::Client& client) {
    auto res = client.Post(("/apps/" + kGame + "/user").c_str(), "gameId=" + kGame, kForm);
    Session s;
    if (!res || res->status != 200) return s;
    auto doc = parse(res->body);
    s.id = doc["userId"].GetString();
    const std::string set = res->get_header_value("Set-Cookie");
    // Keeps only name=value: the attributes after the first ';' belong to Set-Cookie and are not
    // sent back in a Cookie header. Without a ';' the whole value is kept.
    s.cookie = set.substr(0, set.find(';'));
    return s;
}

class ServerProcessTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        backend_ = std::make_unique<Backend>(GetParam());
        ASSERT_NO_FATAL_FAILURE(backend_->open());
        // GTEST_SKIP inside open() returns from open() alone, so without this check a skipped case
        // would go on to start a server with no database address.
        if (IsSkipped()) return;
        ASSERT_TRUE(server_.start(backend_->address(), backend_->folder()));
    }
    // Declared before server_ and so destroyed after it: the process has ended before its database
    // and folder are removed.
    std::unique_ptr<Backend> backend_;
    ServerProcess server_;
};

TEST_P(ServerProcessTest, RefusesTooManyHeadersAndTooLongBodiesAndServesTheRest) {
    httplib::Client client = server_.client();
    httplib::Headers many;
    for (int i = 0; i < 65; ++i) many.emplace("X-Extra-" + std::to_string(i), "1");
    auto headers = client.Get("/health", many);
    ASSERT_TRUE(headers);
    EXPECT_EQ(headers->status, 431);

    Session s = anonymous(client);
    ASSERT_FALSE(s.id.empty());
    httplib::Headers cookie = {{"Cookie", s.cookie}};
    const std::string level = "/apps/score/" + kGame + "/level/1";
    // The body limit of a score's replay: 1 MiB; of a form: 4 KiB.
    const std::string withReplay = level + "?score=5";
    const char* replayType = "application/x-ndjson";
    // Twice the limit. The assert on the result matters too: a refused body must still get an HTTP
    // answer, not just a dropped connection.
    auto huge = client.Post(withReplay.c_str(), cookie, std::string(2 << 20, 'a'), replayType);
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 413);
    // One byte over the limit is refused and, below, exactly 1048576 bytes are accepted, which
    // pins the boundary from both sides.
    auto overLimit =
        client.Post(withReplay.c_str(), cookie, std::string((1 << 20) + 1, 'a'), replayType);
    ASSERT_TRUE(overLimit);
    EXPECT_EQ(overLimit->status, 413);
    auto atLimit = client.Post(withReplay.c_str(), cookie, std::string(1 << 20, 'a'), replayType);
    ASSERT_TRUE(atLimit);
    EXPECT_EQ(atLimit->status, 200) << atLimit->body;
    // "score=5&x=" is 10 bytes, so the body has 10 + 4087 = 4097 bytes, one more than 4 KiB.
    auto formOver =
        client.Post(level.c_str(), cookie, "score=5&x=" + std::string(4087, 'a'), kForm);
    ASSERT_TRUE(formOver);
    EXPECT_EQ(formOver->status, 413);

    // The same cookie must still log its player in after the refused requests.
    auto login =
        client.Post("/apps/user/login", cookie, "userId=" + s.id + "&gameId=" + kGame, kForm);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200);
    EXPECT_STREQ(parse(login->body)["status"].GetString(), "success");
    // Sent without the cookie: reading the board needs no session.
    auto page = client.Get(("/apps/score/" + kGame + "?offset=0&limit=10").c_str());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->get_header_value("Content-Type"), "application/json");
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerProcessTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

TEST(TwoServersTest, TwoProcessesOnOnePostgresServeTheSamePlayers) {
    Backend backend("postgresql");
    ASSERT_NO_FATAL_FAILURE(backend.open());
    if (::testing::Test::IsSkipped()) return;
    ServerProcess first, second;
    ASSERT_TRUE(first.start(backend.address(), backend.folder(), {"--rate-player", "0,1"}));
    ASSERT_TRUE(second.start(backend.address(), backend.folder(), {"--rate-player", "0,1"}));
    ASSERT_NE(first.port(), second.port());
    httplib::Client one = first.client(), two = second.client();

    // A player made by the first is known to the second, with the same cookie.
    Session s = anonymous(one);
    ASSERT_FALSE(s.id.empty());
    httplib::Headers cookie = {{"Cookie", s.cookie}};
    auto login = two.Post("/apps/user/login", cookie, "userId=" + s.id, kForm);
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 200) << login->body;

    // Players upload through both servers at once; every acknowledged best is on the board.
    constexpr int kPlayers = 8, kUploads = 12;
    std::vector<Session> players;
    // Odd players are made by the first server and even ones by the second, yet each uploads
    // through both.
    for (int i = 0; i < kPlayers; ++i) players.push_back(anonymous(i % 2 ? one : two));
    std::atomic<int> acknowledged{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        // i is captured by value because the loop changes it while threads run; the rest is by
        // reference, which holds because all threads are joined before these locals go.
        threads.emplace_back([&, i] {
            httplib::Client a = first.client(), b = second.client();
            httplib::Headers mine = {{"Cookie", players[i].cookie}};
            for (int k = 1; k <= kUploads; ++k) {
                // Odd uploads go to the first server and even ones to the second, so each player's
                // last and best, number 12, is written by the second and read back below through
                // the first.
                httplib::Client& c = k % 2 ? a : b;
                // Scores rise with k and players' ranges never meet while kUploads stays below
                // 100: player 3 sends 301 to 312.
                auto res = c.Post(("/apps/score/" + kGame + "/level/5").c_str(), mine,
                                  "score=" + std::to_string(100 * i + k), kForm);
                if (res && res->status == 200) ++acknowledged;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(acknowledged.load(), kPlayers * kUploads);
    auto page = one.Get(("/apps/score/" + kGame + "/level/5?verified=0&limit=100").c_str());
    ASSERT_TRUE(page);
    auto doc = parse(page->body);
    // The 96 uploads must leave one entry per player. This has to be an ASSERT, since the loop
    // below indexes that many entries.
    ASSERT_EQ(doc["entries"].Size(), static_cast<unsigned>(kPlayers));
    // For example, r = 0 expects 100 * 7 + 12 = 712 and r = 7 expects 12.
    for (unsigned r = 0; r < kPlayers; ++r) {
        // Best first: player kPlayers-1-r with its last upload.
        EXPECT_EQ(doc["entries"][r]["score"].GetInt(),
                  100 * static_cast<int>(kPlayers - 1 - r) + kUploads);
    }
}

}  // namespace

namespace {

// A browser build of an allowed origin may call the server with the player's cookie; another
// origin gets no CORS headers, and its preflight is refused.
TEST(CorsTest, OnlyAnAllowedOriginGetsTheCorsHeaders) {
    Backend backend("sqlite");
    ASSERT_NO_FATAL_FAILURE(backend.open());
    ServerProcess server;
    ASSERT_TRUE(server.start(backend.address(), backend.folder(),
                             {"--allow-origin", "http://127.0.0.1:8080"}));
    httplib::Client client = server.client();
    const std::string path = "/apps/score/" + kGame;
    // The second origin differs from the allowed one only in its port, so a match on scheme and
    // host alone would fail here.
    struct Case {
        const char* origin;
        bool allowed;
    } cases[] = {{"http://127.0.0.1:8080", true},
                 {"http://127.0.0.1:8081", false},
                 {"http://evil.example", false}};
    for (const Case& c : cases) {
        httplib::Request preflight;
        preflight.method = "OPTIONS";
        preflight.path = path;
        preflight.headers = {{"Origin", c.origin}, {"Access-Control-Request-Method", "POST"}};
        auto asked = client.send(preflight);
        ASSERT_TRUE(asked) << c.origin;
        EXPECT_EQ(asked->status, c.allowed ? 204 : 403) << c.origin;
        // The plain request is answered with 200 for every origin; it is the browser that
        // withholds the answer from a page when the CORS headers are absent.
        auto page = client.Get(path.c_str(), httplib::Headers{{"Origin", c.origin}});
        ASSERT_TRUE(page) << c.origin;
        EXPECT_EQ(page->status, 200);
        // get_header_value gives an empty string for an absent header, so one comparison covers
        // both cases. The origin must be echoed exactly, as browsers reject "*" for requests with
        // credentials.
        EXPECT_EQ(page->get_header_value("Access-Control-Allow-Origin"),
                  c.allowed ? std::string(c.origin) : std::string())
            << c.origin;
        EXPECT_EQ(page->has_header("Access-Control-Allow-Credentials"), c.allowed) << c.origin;
    }
}

}  // namespace
