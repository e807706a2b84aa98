// Test helpers for the HTTP client: a real cpp-httplib server on 127.0.0.1 with an ephemeral
// port that records every request it receives, a port that refuses connections, a port that
// accepts and never answers, and a pump that runs main-thread work until a condition holds.
// Register routes with get() and post() before start(); the destructor closes the HTTP client's
// kept-alive connections (HttpClient::destroyInstance), then stops and joins the server.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/MainThread.h"
#include "engine/network/HttpClient.h"

namespace testing_support {

struct SeenRequest {
    std::string method;
    std::string path;   // without the query
    std::string query;  // "a=1&b=2" as sent, or empty
    std::string body;
    httplib::Headers headers;
    httplib::Params params;  // query and form fields, decoded

    std::string header(const std::string& name) const {
        auto it = headers.find(name);  // httplib compares header names without case
        return it == headers.end() ? std::string() : it->second;
    }
    bool hasHeader(const std::string& name) const { return headers.count(name) > 0; }
    // Every value the server decoded for a field, in order.
    std::vector<std::string> param(const std::string& name) const {
        std::vector<std::string> values;
        auto range = params.equal_range(name);
        for (auto it = range.first; it != range.second; ++it) values.push_back(it->second);
        return values;
    }
};

// Returns once the server's accept loop runs (a server stopped before that would never stop).
inline void waitUntilRunning(const httplib::Server& server) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

class LoopbackServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    LoopbackServer() {
        server_.set_tcp_nodelay(true);  // small answers go out at once, not after a delayed ACK
        port_ = server_.bind_to_any_port("127.0.0.1");
    }
    ~LoopbackServer() {
        engine::HttpClient::destroyInstance();
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }

    // Every request is recorded before its handler runs, so before its answer leaves.
    void get(const std::string& pattern, Handler handler) {
        server_.Get(pattern, recorded(std::move(handler)));
    }
    void post(const std::string& pattern, Handler handler) {
        server_.Post(pattern, recorded(std::move(handler)));
    }
    // Paths without a route are recorded too, and answered 404. Connections made before start()
    // wait in the listen queue, so nothing is lost.
    void start() {
        auto notFound = [](const httplib::Request&, httplib::Response& res) { res.status = 404; };
        server_.Get(".*", recorded(notFound));
        server_.Post(".*", recorded(notFound));
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() before the accept loop runs would be missed, and the join would wait forever.
        waitUntilRunning(server_);
    }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::vector<SeenRequest> seen() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_;
    }
    size_t seenCount() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return seen_.size();
    }

  private:
    Handler recorded(Handler handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> lock(mutex_);
                seen_.push_back(
                    {req.method, req.path, queryOf(req.target), req.body, req.headers, req.params});
            }
            handler(req, res);
        };
    }
    static std::string queryOf(const std::string& target) {
        auto mark = target.find('?');
        return mark == std::string::npos ? std::string() : target.substr(mark + 1);
    }

    httplib::Server server_;
    int port_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<SeenRequest> seen_;
};

// A socket bound to 127.0.0.1 with a free port. listening: the kernel completes connections,
// nobody ever reads or answers them. Not listening: connections are refused.
class SilentPort {
  public:
    explicit SilentPort(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (listening) ::listen(fd_, 16);
    }
    ~SilentPort() { ::close(fd_); }
    int port() const { return port_; }
    // Whether a connection waits to be accepted within the limit (a guard against a hung test).
    bool waitForConnection(std::chrono::seconds limit = std::chrono::seconds(20)) const {
        pollfd waiting{fd_, POLLIN, 0};
        return ::poll(&waiting, 1, static_cast<int>(limit.count() * 1000)) == 1;
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Runs main-thread work (the answers of the HTTP client) until done() holds; false if it does
// not within the safety limit, which only guards against a hung test: it is far above what a
// loaded machine or the sanitizer build takes (a replay verified by the server among them).
inline bool pumpUntil(const std::function<bool()>& done,
                      std::chrono::seconds limit = std::chrono::seconds(60)) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        engine::drainMainThreadQueue();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace testing_support
