/*
 * Runs HttpClient against small servers on the loopback and checks what the server saw, what the
 * callback got and what was logged. A request made by the fixture carries a callback that copies
 * its response into answers_. The client hands finished responses to the main-thread queue, so a
 * test sees an answer only after it has pumped or drained that queue. The client is a singleton
 * that getInstance() makes again after destroyInstance(), which the tests use to stand for a
 * restart. Around each test the fixture compares the number of live Ref objects, so a request or
 * response left behind fails it.
 */
#include "engine/network/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/Ref.h"
#include "engine/network/HttpRequest.h"
#include "engine/network/HttpResponse.h"
#include "engine/platform/FileUtils.h"
#include "network/LoopbackServer.h"

using namespace engine;
using testing_support::LoopbackServer;
using testing_support::pumpUntil;
using testing_support::SilentPort;

namespace {

// A copy of what the callback saw. It has to be a copy because the response is released once the
// callback has run, while the tests look at the result later.
struct Answer {
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string error;
    std::string tag;
    HttpClient* client = nullptr;
    // Kept for comparing addresses only: the request may already be freed when a test reads this,
    // so it must not be dereferenced.
    HttpRequest* request = nullptr;
    std::thread::id thread;
};

class HttpClientTest : public ::testing::Test {
  protected:
    // The order matters for the baseline. The client goes first so that it can queue nothing more,
    // then the queue is run empty, then the pool is cleared of whatever those steps left in it.
    // Only then is the count of live objects taken, so leftovers of an earlier test are not
    // counted as this one's.
    void SetUp() override {
        HttpClient::destroyInstance();
        drainMainThreadQueue();
        AutoreleasePool::getInstance()->clear();
        baseline_ = Ref::liveCount();
        char pattern[] = "/tmp/kolbaro-http-XXXXXX";
        dir_ = mkdtemp(pattern);
        FileUtils::getInstance()->setWritablePath(dir_);
    }
    // Same order as SetUp, so the two counts are comparable. Destroying the client first also
    // means that no callback, which holds a pointer to this fixture, can run after the fixture is
    // gone.
    void TearDown() override {
        HttpClient::destroyInstance();
        drainMainThreadQueue();
        AutoreleasePool::getInstance()->clear();
        EXPECT_EQ(Ref::liveCount(), baseline_) << "a request or response leaked";
        std::filesystem::remove_all(dir_);
    }

    // Builds a request that records its answer in answers_. The caller does not own the result:
    // the autorelease pool drops its hold at the next clear(), so a request has to be sent before
    // that or it is gone.
    HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url,
                             const std::string& body = "",
                             const std::vector<std::string>& headers = {},
                             const std::string& tag = "") {
        HttpRequest* request = HttpRequest::create();
        request->setUrl(url);
        request->setRequestType(type);
        // An empty body leaves the request data unset instead of setting zero bytes.
        if (!body.empty()) request->setRequestData(body.data(), body.size());
        request->setHeaders(headers);
        request->setTag(tag);
        request->setResponseCallback([this](HttpClient* client, HttpResponse* response) {
            Answer answer;
            answer.succeed = response->isSucceed();
            answer.code = response->getResponseCode();
            const auto* data = response->getResponseData();
            // Copied by range and not as a C string, so a zero byte in the body would not cut it
            // short.
            answer.body.assign(data->begin(), data->end());
            answer.error = response->getErrorBuffer();
            answer.tag = response->getHttpRequest()->getTag();
            answer.client = client;
            answer.request = response->getHttpRequest();
            // Recorded inside the callback, so that a test can tell which thread ran it.
            answer.thread = std::this_thread::get_id();
            answers_.push_back(answer);
        });
        return request;
    }
    void send(HttpRequest* request) { HttpClient::getInstance()->send(request); }
    // Sends with a time-out of `seconds` for the connection and for the whole exchange; the
    // requests sent after keep the client's default time-outs, which a loaded machine never
    // reaches on the loopback.
    void sendWithTimeOut(HttpRequest* request, int seconds) {
        // Relies on send() fixing the time-outs for the request it queues. If they were read only
        // when the transfer starts, the defaults restored below could already be in force, and a
        // case meant to fail after 1 second would wait for the long default.
        HttpClient* client = HttpClient::getInstance();
        client->setTimeoutForConnect(seconds);
        client->setTimeoutForRead(seconds);
        send(request);
        client->setTimeoutForConnect(HttpClient::kDefaultConnectTimeout);
        client->setTimeoutForRead(HttpClient::kDefaultTotalTimeout);
    }
    // Pumps the main-thread queue until answers_ holds at least count entries. The count is a
    // total since answers_ was last cleared, not a number of new answers: a test that has had 2
    // and sends one more waits for 3. It returns false if they do not come, so callers assert on
    // it before indexing answers_.
    bool waitForAnswers(size_t count) {
        return pumpUntil([&] { return answers_.size() >= count; });
    }

    std::vector<Answer> answers_;
    std::string dir_;
    // Live Ref objects before the test made any of its own.
    long baseline_ = 0;
};

TEST_F(HttpClientTest, GetAndPostReachTheServerAsSent) {
    LoopbackServer server;
    server.get("/items", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("listed", "text/plain");
    });
    server.post("/form", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("echo:" + req.body, "text/plain");
    });
    server.start();

    send(makeRequest(HttpRequest::Type::GET, server.url("/items?offset=5&limit=2"), "", {},
                     "items"));
    // The header is given in lower case with no space after the colon and is looked up below as
    // "User-Agent". The body holds an escaped ampersand, which must arrive as %26, neither decoded
    // nor escaped a second time.
    send(makeRequest(HttpRequest::Type::POST, server.url("/form"), "a=1&b=%26",
                     {"user-agent:Agent/1.0 (Linux)", "X-Extra: two words"}, "form"));
    ASSERT_TRUE(waitForAnswers(2));

    // Read after both answers are in, so both requests are sure to have been recorded.
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].path, "/items");
    EXPECT_EQ(seen[0].query, "offset=5&limit=2");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].path, "/form");
    EXPECT_EQ(seen[1].body, "a=1&b=%26");
    EXPECT_EQ(seen[1].header("User-Agent"), "Agent/1.0 (Linux)");
    EXPECT_EQ(seen[1].header("X-Extra"), "two words");

    EXPECT_TRUE(answers_[0].succeed);
    EXPECT_EQ(answers_[0].code, 200);
    EXPECT_EQ(answers_[0].body, "listed");
    EXPECT_EQ(answers_[0].tag, "items");
    EXPECT_EQ(answers_[1].body, "echo:a=1&b=%26");
    EXPECT_EQ(answers_[1].tag, "form");
    EXPECT_EQ(answers_[1].client, HttpClient::getInstance());
    EXPECT_TRUE(answers_[1].error.empty());
}

TEST_F(HttpClientTest, AnswersReachTheCallbackOnlyFromTheMainThreadQueue) {
    LoopbackServer server;
    server.get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.start();

    send(makeRequest(HttpRequest::Type::GET, server.url("/")));
    // Wait for the answer to be handed over without running the queue.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Sleeps instead of calling waitForAnswers(), which would run the queue and so hide a callback
    // made directly from the worker thread. The deadline keeps a lost answer from hanging the
    // test; the assertion after the loop tells the two ways out apart.
    while (pendingMainThreadWork() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(pendingMainThreadWork(), 0u);
    EXPECT_TRUE(answers_.empty());

    drainMainThreadQueue();
    ASSERT_EQ(answers_.size(), 1u);
    // The callback ran on the thread that drained the queue, which is this one.
    EXPECT_EQ(answers_[0].thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, RequestsRunOneAfterAnotherInSendingOrder) {
    LoopbackServer server;
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};
    // The number in the path comes back as the body, so each answer can be matched to its request.
    server.get(R"(/n/(\d+))", [&](const httplib::Request& req, httplib::Response& res) {
        // Counts the handlers running at this moment. With one request at a time, the next is sent
        // only after this answer has arrived, and so after the decrement below; the count then
        // never passes 1.
        int now = ++inFlight;
        int most = mostInFlight.load();
        // Raises the maximum without a lock. When the exchange fails, most is reloaded with the
        // current value and the test is repeated, so the loop ends once this handler has stored
        // its count or another has stored one as large.
        while (now > most && !mostInFlight.compare_exchange_weak(most, now)) {
        }
        // The first answer is slow: a client running requests side by side would finish the
        // others first.
        if (req.matches[1] == "0") std::this_thread::sleep_for(std::chrono::milliseconds(150));
        res.set_content(req.matches[1], "text/plain");
        --inFlight;
    });
    server.start();

    const int count = 6;
    for (int i = 0; i < count; ++i)
        send(makeRequest(HttpRequest::Type::GET, server.url("/n/" + std::to_string(i))));
    ASSERT_TRUE(waitForAnswers(count));

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), static_cast<size_t>(count));
    // Both orders are checked: the one in which the server got the requests and the one in which
    // the callbacks ran.
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(seen[i].path, "/n/" + std::to_string(i));
        EXPECT_EQ(answers_[i].body, std::to_string(i));
    }
    EXPECT_EQ(mostInFlight.load(), 1);
}

TEST_F(HttpClientTest, LineBreaksInAHeaderCannotAddAnotherHeader) {
    LoopbackServer server;
    server.post("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.start();

    // Each header string must stay one header. The line-break characters are removed and the text
    // around them is joined, so "Evil\r\nX-Injected: yes" arrives as the single value
    // "EvilX-Injected: yes". The second header covers a lone \n and a lone \r at the end.
    send(makeRequest(HttpRequest::Type::POST, server.url("/"), "x=1",
                     {"user-agent:Evil\r\nX-Injected: yes", "X-Other: a\nX-Second: b\r"}));
    ASSERT_TRUE(waitForAnswers(1));
    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_FALSE(seen[0].hasHeader("X-Injected"));
    EXPECT_FALSE(seen[0].hasHeader("X-Second"));
    EXPECT_EQ(seen[0].header("User-Agent"), "EvilX-Injected: yes");
    EXPECT_EQ(seen[0].header("X-Other"), "aX-Second: b");
}

TEST_F(HttpClientTest, FailuresAreReportedAndTheNextRequestStillGoesOut) {
    LoopbackServer server;
    server.get("/broken", [](const httplib::Request&, httplib::Response& res) {
        // The body claims success on purpose: the HTTP status alone must decide that the request
        // failed.
        res.status = 500;
        res.set_content("{\"status\":\"success\"}", "application/json");
    });
    server.get("/fine", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fine", "text/plain");
    });
    server.start();
    // With false the port refuses connections; with true it takes them and stays silent, so that
    // only a time-out can end the request.
    SilentPort refused(false);
    SilentPort neverAnswers(true);
    constexpr int kWait = HttpClient::kDefaultTotalTimeout;

    struct Case {
        const char* name;
        std::string url;
        // The status the server sent, or 0 when the request failed before any status came.
        long code;
        int timeOut;  // seconds: short only where the time-out is the failure
    };
    const Case cases[] = {
        {"HTTP 500", server.url("/broken"), 500, kWait},
        {"refused connection", refused.url("/"), 0, kWait},
        {"server that never answers", neverAnswers.url("/"), 0, 1},
        {"not an address", "not a url", 0, kWait},
        {"a scheme other than http", "file:///etc/hostname", 0, kWait},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that index 0 is the failing request and index 1 the good one
        // sent after it.
        answers_.clear();
        sendWithTimeOut(makeRequest(HttpRequest::Type::GET, c.url), c.timeOut);
        // Sent without waiting for the failure, so it is queued behind it. It must succeed on the
        // same client, which shows that a failure does not stop the worker or spoil the next
        // transfer.
        send(makeRequest(HttpRequest::Type::GET, server.url("/fine")));
        ASSERT_TRUE(waitForAnswers(2)) << c.name;
        EXPECT_FALSE(answers_[0].succeed) << c.name;
        EXPECT_EQ(answers_[0].code, c.code) << c.name;
        EXPECT_FALSE(answers_[0].error.empty()) << c.name;
        EXPECT_TRUE(answers_[1].succeed) << c.name;
        EXPECT_EQ(answers_[1].body, "fine") << c.name;
    }
}

// Counts matching lines, not matches: a line holding the text twice counts once. It takes begin()
// and end() from two calls of lines(), so lines() has to return a reference to one container and
// not a copy.
size_t linesWith(const LogCapture& log, const std::string& text) {
    return std::count_if(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return line.find(text) != std::string::npos;
    });
}

// Each failed request leaves one line naming its kind, and no address; a success says nothing.
TEST_F(HttpClientTest, EachFailedRequestIsLoggedOnceWithItsKind) {
    LoopbackServer server;
    server.get("/broken", [](const httplib::Request&, httplib::Response& res) {
        res.status = 503;
        res.set_content("busy", "text/plain");
    });
    server.get("/large", [](const httplib::Request&, httplib::Response& res) {
        // One byte over the limit, the smallest answer that must be refused.
        res.set_content(std::string(HttpClient::kMaxResponseSize + 1, 'x'), "text/plain");
    });
    server.get("/fine", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fine", "text/plain");
    });
    server.start();
    SilentPort refused(false);
    SilentPort neverAnswers(true);
    constexpr int kWait = HttpClient::kDefaultTotalTimeout;

    // The kind of failure, and the time-out in seconds: short only where it is the failure.
    const std::tuple<std::string, const char*, int> cases[] = {
        {server.url("/broken"), "(status: HTTP status 503)", kWait},
        {server.url("/large"), "(size: answer larger than 32 MB)", kWait},
        {refused.url("/"), "(connection: ", kWait},
        {neverAnswers.url("/"), "(time-out: ", 1},
        {"file:///etc/hostname", "(address: ", kWait},
    };
    for (const auto& [url, kind, timeOut] : cases) {
        SCOPED_TRACE(url);
        answers_.clear();
        // A new capture for each case, so the counts below cover this case alone.
        LogCapture log;
        sendWithTimeOut(makeRequest(HttpRequest::Type::GET, url), timeOut);
        // The success after each failure ends any run of repeats. As each failure came just once,
        // no count line is due, and the total of one "HttpClient:" line below also proves that the
        // success logged nothing.
        send(makeRequest(HttpRequest::Type::GET, server.url("/fine")));
        ASSERT_TRUE(waitForAnswers(2));
        EXPECT_EQ(linesWith(log, std::string("HttpClient: a request failed ") + kind), 1u);
        EXPECT_EQ(linesWith(log, "HttpClient:"), 1u);
        EXPECT_EQ(linesWith(log, "127.0.0.1"), 0u);
    }
}

// The same failure again and again is one line and a count, said when a request next succeeds;
// another failure is a line of its own.
TEST_F(HttpClientTest, ARepeatedFailureIsCountedNotRepeated) {
    LoopbackServer server;
    server.get("/broken",
               [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    server.get("/missing",
               [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    server.get("/fine", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("fine", "text/plain");
    });
    server.start();
    LogCapture log;
    for (int i = 0; i < 5; ++i) send(makeRequest(HttpRequest::Type::GET, server.url("/broken")));
    ASSERT_TRUE(waitForAnswers(5));
    // Five failures in a row have given one line so far; the other four are only counted until
    // something else happens.
    EXPECT_EQ(linesWith(log, "HttpClient:"), 1u);
    send(makeRequest(HttpRequest::Type::GET, server.url("/missing")));
    send(makeRequest(HttpRequest::Type::GET, server.url("/missing")));
    send(makeRequest(HttpRequest::Type::GET, server.url("/fine")));
    ASSERT_TRUE(waitForAnswers(8));
    // The count for status 500 stands before the first 404 line: a different failure closes the
    // previous run just as a success does. Five failures make one line and "4 more times", two
    // make one line and "1 more time", in the singular.
    const std::vector<std::string> expected = {
        "HttpClient: a request failed (status: HTTP status 500)",
        "HttpClient: the failure \"status: HTTP status 500\" came 4 more times",
        "HttpClient: a request failed (status: HTTP status 404)",
        "HttpClient: the failure \"status: HTTP status 404\" came 1 more time",
    };
    // Compares the whole log, so an extra line from anywhere, or a change of order, fails too.
    EXPECT_EQ(log.lines(), expected);
}

TEST_F(HttpClientTest, TimeOutsBelowOneSecondAreRefused) {
    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(client->getTimeoutForRead(), HttpClient::kDefaultTotalTimeout);
    // A refused value leaves the earlier one in place; it is not raised to 1. After 0 and -3 both
    // getters still give the defaults.
    client->setTimeoutForConnect(0);
    client->setTimeoutForRead(-3);
    EXPECT_EQ(client->getTimeoutForConnect(), HttpClient::kDefaultConnectTimeout);
    EXPECT_EQ(client->getTimeoutForRead(), HttpClient::kDefaultTotalTimeout);
    // Two different values, so that a setter writing to the other's field would show.
    client->setTimeoutForConnect(3);
    client->setTimeoutForRead(4);
    EXPECT_EQ(client->getTimeoutForConnect(), 3);
    EXPECT_EQ(client->getTimeoutForRead(), 4);
}

// Returns the whole file as text. A file that cannot be opened gives an empty string, so a search
// in it fails the test without a separate check.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(HttpClientTest, CookiesGoWithEveryLaterRequestAndSurviveARestart) {
    LoopbackServer server;
    server.post("/login", [](const httplib::Request&, httplib::Response& res) {
        // The cookie has no expiry date, which makes it a session cookie. The client must write it
        // to the file all the same, or it could not outlive the restart below.
        res.set_header("Set-Cookie", "session=abc123; Path=/; HttpOnly");
        res.set_content("{}", "application/json");
    });
    server.get("/check", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("checked", "text/plain");
    });
    server.start();
    const std::string cookieFile = FileUtils::getInstance()->getWritablePath() + "vorlix.txt";

    HttpClient::getInstance()->enableCookies(cookieFile.c_str());
    EXPECT_EQ(HttpClient::getInstance()->getCookieFilename(), cookieFile);
    send(makeRequest(HttpRequest::Type::POST, server.url("/login"), "u=1"));
    // Queued before the login has been answered. It still carries the cookie, because requests run
    // one at a time and this one starts after the login has finished.
    send(makeRequest(HttpRequest::Type::GET, server.url("/check")));
    ASSERT_TRUE(waitForAnswers(2));
    // Written after the transfer, not only at shutdown: a killed process keeps its session.
    EXPECT_NE(readFile(cookieFile).find("abc123"), std::string::npos);

    HttpClient::destroyInstance();  // a new run
    HttpClient::getInstance()->enableCookies(cookieFile.c_str());
    // The server has a handler for GET on /check but none for POST, so this is answered as an
    // error. That is enough here: the answer counts for the wait, and only the Cookie header the
    // server received is checked.
    send(makeRequest(HttpRequest::Type::POST, server.url("/check"), "after=restart"));
    ASSERT_TRUE(waitForAnswers(3));

    HttpClient::destroyInstance();  // a run that never enables cookies sends none
    send(makeRequest(HttpRequest::Type::GET, server.url("/check")));
    ASSERT_TRUE(waitForAnswers(4));

    auto seen = server.seen();
    ASSERT_EQ(seen.size(), 4u);
    // The login goes out before any cookie exists. The next two carry it, one within the same run
    // and one after the restart, and the last has none although the file is still on disk.
    EXPECT_FALSE(seen[0].hasHeader("Cookie"));
    EXPECT_EQ(seen[1].header("Cookie"), "session=abc123");
    EXPECT_EQ(seen[2].header("Cookie"), "session=abc123");
    EXPECT_FALSE(seen[3].hasHeader("Cookie"));
}

TEST_F(HttpClientTest, ARequestInFlightIsHeldByTheClient) {
    LoopbackServer server;
    server.get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.start();

    HttpRequest* request = makeRequest(HttpRequest::Type::GET, server.url("/"));
    send(request);
    AutoreleasePool::getInstance()->clear();  // the end of the frame that made it
    // With the pool's hold gone, the one reference left is the client's. Without it the request
    // would be freed while its transfer is under way.
    EXPECT_EQ(request->getReferenceCount(), 1u);
    ASSERT_TRUE(waitForAnswers(1));
    EXPECT_EQ(answers_[0].request, request);
    // Checked without clearing the pool again: once the callback has run, the client must have let
    // go of both by itself.
    EXPECT_EQ(Ref::liveCount(), baseline_);  // request and response both released
}

TEST_F(HttpClientTest, DestroyingTheClientDropsEveryUnansweredRequest) {
    LoopbackServer server;
    server.get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.start();
    SilentPort neverAnswers(true);

    // An answer already handed to the main thread, but not yet run.
    send(makeRequest(HttpRequest::Type::GET, server.url("/")));
    // Waits without pumping, so that the first answer stays in the queue and its callback has not
    // run when the client is destroyed.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pendingMainThreadWork() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GT(pendingMainThreadWork(), 0u);
    // One stuck on a silent server with the default time-outs, two waiting behind it.
    for (int i = 0; i < 3; ++i) send(makeRequest(HttpRequest::Type::GET, neverAnswers.url("/")));
    // Takes away the pool's references, so that the client and its queued work are the only
    // holders. The count at the end then shows whether they released all four requests.
    AutoreleasePool::getInstance()->clear();

    HttpClient::destroyInstance();  // must not wait for the time-out
    // Runs the work queued for the first answer. It must neither call the callback nor touch the
    // destroyed client, and must still release what it holds.
    drainMainThreadQueue();
    EXPECT_TRUE(answers_.empty());
    EXPECT_EQ(Ref::liveCount(), baseline_);
}

// A transfer stuck on a server that never answers, or on one that trickles its answer a byte at a
// time: closing the client aborts it at once instead of waiting for a time-out or a progress
// report. The time the close took is printed, not checked.
TEST_F(HttpClientTest, ShuttingDownDuringATransferAbortsIt) {
    SilentPort neverAnswers(true);
    LoopbackServer slow;
    std::atomic<bool> trickling{false};
    slow.get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            trickling = true;
            // 400 writes, 50 ms apart, give the 20 seconds. The limit matters if the abort fails:
            // the handler then still ends and the server can be stopped.
            for (int i = 0; i < 400; ++i) {  // 20 s at most
                // A failed write means that the client has closed the connection; returning false
                // ends the answer early.
                if (!sink.write("x", 1)) return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            sink.done();
            return true;
        });
    });
    slow.start();

    struct Case {
        const char* what;
        std::string url;
        // Waits until the transfer has really begun. Destroying the client sooner might only drop
        // a request still in the queue, and the abort would go untested.
        std::function<bool()> inProgress;
    };
    const Case cases[] = {
        {"server that never answers", neverAnswers.url("/"),
         [&] { return neverAnswers.waitForConnection(); }},
        {"server that trickles its answer", slow.url("/slow"),
         [&] { return pumpUntil([&] { return trickling.load(); }); }},
    };
    for (const Case& c : cases) {
        // For the second case this makes a new client, as the first one was destroyed in the pass
        // before.
        send(makeRequest(HttpRequest::Type::GET, c.url));
        AutoreleasePool::getInstance()->clear();
        ASSERT_TRUE(c.inProgress()) << c.what;
        // Starts just before the shutdown, so the "aborted" line looked for below comes from the
        // shutdown and not from the start of the transfer.
        LogCapture capture;
        auto start = std::chrono::steady_clock::now();
        HttpClient::destroyInstance();
        auto took =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start);
        std::printf("closing during a transfer to a %s took %.1f ms\n", c.what, took.count());
        EXPECT_TRUE(capture.contains("aborted")) << c.what;
        // Gives a callback wrongly queued by the abort its chance to run before answers_ is
        // checked.
        drainMainThreadQueue();
        EXPECT_TRUE(answers_.empty()) << c.what;
    }
}

// A null request must queue no work and lead to no callback.
TEST_F(HttpClientTest, SendingNothingIsIgnored) {
    HttpClient::getInstance()->send(nullptr);
    drainMainThreadQueue();
    EXPECT_TRUE(answers_.empty());
}

}  // namespace
