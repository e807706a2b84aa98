// The HTTP side of kolbaro-server, on cpp-httplib: a pool of request threads, limits on body,
// headers and time, each request handed to Routes as a plain Request. One per process; run()
// blocks until stop().
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "server/Routes.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace server {

struct HttpSettings {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: a free port
    int threads =
        64;  // one per open connection: the library serves a kept-alive connection on one thread
    int readTimeoutSeconds = 5, writeTimeoutSeconds = 5, keepAliveSeconds = 2;
    size_t maxHeaders = 64;
    size_t maxHeaderBytes = 16384;  // all header lines together (each line: 8 KiB at most)
    bool accessLog = true;
    // Origins of browser builds allowed to call the server with the player's cookie (CORS);
    // none by default.
    std::set<std::string> allowedOrigins;
};

class HttpServer {
  public:
    HttpServer(Routes& routes, HttpSettings settings);
    ~HttpServer();
    // Binds the address; the port taken (0 when it cannot bind).
    int bind();
    // Serves until stop(); false when it could not listen.
    bool run();
    void stop();

  private:
    // The CORS headers of an allowed origin; false when the request names none or another.
    bool allowOrigin(const httplib::Request& req, httplib::Response& res) const;

    Routes& routes_;
    HttpSettings settings_;
    std::unique_ptr<httplib::Server> server_;
};

}  // namespace server
