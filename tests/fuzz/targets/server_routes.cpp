// One request to the server's routes over a SQLite store in the fuzz workspace. The input is
// "METHOD PATH[?QUERY]\nCOOKIE\nCONTENT-TYPE\nBODY"; a cookie "@" stands for the session of a
// player made before the first input, so the routes behind the session check are reached too.
// Every answer must be a JSON object with a "status". Replays are not played (no simulator).
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

#include "FuzzWorkspace.h"
#include "server/Routes.h"

namespace {

struct Server {
    server::ScoreBound bound;
    std::unique_ptr<server::ScoreStore> store;
    server::ReplayVerifier verifier{"", 1, 1};
    std::unique_ptr<server::Routes> routes;
    std::string cookie;

    static std::string& folder() {
        static std::string path;
        return path;
    }

    Server() {
        FuzzWorkspace::get();  // silences the log
        std::string error;
        bound.load(KOLBARO_SOURCE_ASSETS, &error);
        std::string pattern = "/tmp/kolbaro-fuzz-scores-XXXXXX";
        if (const char* made = mkdtemp(pattern.data())) folder() = made;
        std::atexit([] {
            for (const char* name : {"/scores.db", "/scores.db-wal", "/scores.db-shm"})
                unlink((folder() + name).c_str());
            rmdir(folder().c_str());
        });
        store = std::make_unique<server::ScoreStore>(folder() + "/scores.db", 1);
        store->open();
        server::RouteSettings settings;
        settings.games = {"5f3a9c1e7b2d4e6f8a0b1c2d"};
        settings.perAddressPerSecond = 0;
        settings.perPlayerPerSecond = 0;
        settings.newProfilesPerSecond = 0;
        routes = std::make_unique<server::Routes>(*store, bound, verifier, settings);
        server::Request request;
        request.method = "POST";
        request.path = "/apps/5f3a9c1e7b2d4e6f8a0b1c2d/user";
        request.contentType = "application/x-www-form-urlencoded";
        const server::Response made = routes->handle(request);
        cookie = made.setCookie.substr(0, made.setCookie.find(';'));
    }
};

std::string takeLine(std::string& rest) {
    const size_t end = rest.find('\n');
    std::string line = rest.substr(0, end);
    rest = end == std::string::npos ? "" : rest.substr(end + 1);
    return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Server* s = new Server();
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string first = takeLine(rest);
    server::Request request;
    const size_t space = first.find(' ');
    request.method = first.substr(0, space);
    const std::string target = space == std::string::npos ? "" : first.substr(space + 1);
    const size_t question = target.find('?');
    request.path = target.substr(0, question);
    if (question != std::string::npos) request.query = target.substr(question + 1);
    request.cookie = takeLine(rest);
    if (request.cookie == "@") request.cookie = s->cookie;
    request.contentType = takeLine(rest);
    request.body = rest;
    request.address = "127.0.0.1";
    const server::Response response = s->routes->handle(request);
    rapidjson::Document doc;
    doc.Parse(response.body.c_str());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("status")) std::abort();
    if (response.status < 200 || response.status > 599) std::abort();
    return 0;
}
