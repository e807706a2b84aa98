/*
 * Wires a cpp-httplib server to Routes. The constructor sets the limits and registers the
 * handlers; then bind() must succeed before run() blocks in the accept loop, and stop() has to
 * come from another thread. A request passes the header check first, is copied into a plain
 * Request, answered by Routes::handle() and copied back as JSON. Handlers run on several pool
 * threads at once, so they only read settings_, and Routes must bear concurrent calls.
 */
#include "server/HttpServer.h"

#include <httplib.h>

#include <chrono>

#include "engine/base/Log.h"

namespace server {

HttpServer::HttpServer(Routes& routes, HttpSettings settings)
    : routes_(routes),
      settings_(std::move(settings)),
      server_(std::make_unique<httplib::Server>()) {
    auto& s = *server_;
    // Read from settings_, since the settings parameter has been moved from. A count below 1
    // becomes 1, because a pool without threads would serve nothing.
    const int threads = settings_.threads < 1 ? 1 : settings_.threads;
    // The library calls this when it starts listening and owns the pool returned.
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    s.set_payload_max_length(Routes::kMaxReplayBody + 1024);
    s.set_read_timeout(settings_.readTimeoutSeconds, 0);
    s.set_write_timeout(settings_.writeTimeoutSeconds, 0);
    s.set_keep_alive_timeout(settings_.keepAliveSeconds);
    s.set_keep_alive_max_count(100000);
    s.set_tcp_nodelay(true);  // small answers go out at once, not after a delayed ACK

    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        size_t bytes = 0;
        // The 4 stands for the ": " and the line end of each header line, so "Host: a" counts 4 +
        // 1 + 4 = 9 bytes.
        for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
        if (req.headers.size() <= settings_.maxHeaders && bytes <= settings_.maxHeaderBytes)
            return httplib::Server::HandlerResponse::Unhandled;
        const Response refusal = errorResponse(431, "too many or too long header lines");
        res.status = refusal.status;
        res.set_content(refusal.body, "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });

    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        const auto started = std::chrono::steady_clock::now();
        // The result is ignored on purpose of this path: a request with no Origin, or one not
        // listed, is still served, only without the CORS headers.
        allowOrigin(req, res);
        Request request;
        request.method = req.method;
        // Path and query come from the raw target, with escapes still in place: "/a%2Fb?x=1" gives
        // "/a%2Fb" and "x=1". Without a "?", substr() up to npos takes the whole target.
        const size_t question = req.target.find('?');
        request.path = req.target.substr(0, question);
        if (question != std::string::npos) request.query = req.target.substr(question + 1);
        request.body = req.body;
        request.contentType = req.get_header_value("Content-Type");
        request.cookie = req.get_header_value("Cookie");
        request.address = req.remote_addr;
        const Response response = routes_.handle(request);
        res.status = response.status;
        res.set_content(response.body, "application/json");
        res.set_header("Cache-Control", "no-store");
        if (!response.setCookie.empty()) res.set_header("Set-Cookie", response.setCookie);
        if (settings_.accessLog) {
            const long long micros = std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - started)
                                         .count();
            // No query, body or cookie: they may hold ids and secrets.
            engine::log("kolbaro-server: %s %s %d %lld us", request.method.c_str(),
                        Routes::routeName(request).c_str(), response.status, micros);
        }
    };
    s.Get(".*", handler);
    s.Post(".*", handler);
    s.Put(".*", handler);
    s.Delete(".*", handler);
    s.Patch(".*", handler);
    // A browser asks before a request with a cookie or a body type of its own.
    s.Options(".*", [this](const httplib::Request& req, httplib::Response& res) {
        // Unlike the other methods, a preflight is answered here and never reaches Routes.
        if (!allowOrigin(req, res)) {
            res.status = 403;
            res.set_content(errorResponse(403, "this origin may not call the server").body,
                            "application/json");
            return;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
    });
    s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // The library calls this for its own refusals and also for error answers made by the
        // handlers above. Those already have a body, which must stay.
        if (!res.body.empty()) return;
        const Response refusal = errorResponse(
            res.status, res.status == 413 ? "the request is too long" : "the request was refused");
        res.set_content(refusal.body, "application/json");
    });
}

// Defined here because the header only declares httplib::Server, and unique_ptr needs the full
// type to delete it.
HttpServer::~HttpServer() = default;

bool HttpServer::allowOrigin(const httplib::Request& req, httplib::Response& res) const {
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty() || settings_.allowedOrigins.count(origin) == 0) return false;
    // The origin is echoed, not "*", which browsers reject together with credentials. As the
    // answer then depends on the origin, Vary keeps caches from reusing it for another one.
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Access-Control-Allow-Credentials", "true");
    res.set_header("Vary", "Origin");
    return true;
}

int HttpServer::bind() {
    if (settings_.port == 0) {
        const int port = server_->bind_to_any_port(settings_.host);
        // The library reports failure as a negative port; callers get 0 in both branches.
        return port > 0 ? port : 0;
    }
    return server_->bind_to_port(settings_.host, settings_.port) ? settings_.port : 0;
}

bool HttpServer::run() {
    return server_->listen_after_bind();
}

void HttpServer::stop() {
    server_->stop();
}

}  // namespace server
