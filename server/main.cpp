// kolbaro-server: the profile and score server of the game's online client.
//
//   kolbaro-server [--host 127.0.0.1] [--port N] [--database PATH|postgresql://...]
//                  [--assets DIR] [--simulator PATH] [--threads N] [--game ID]...
//                  [--trust-play-games-ids] [--secure-cookie] [--rate-address R,B]
//                  [--rate-player R,B] [--rate-new-profiles R,B] [--verify-timeout S]
//                  [--verify-parallel N]
//                  [--port-file FILE] [--no-access-log] [--allow-origin ORIGIN]...
//
// Listens on 127.0.0.1 (a free port unless --port) and prints "listening on http://HOST:PORT/".
// The database is a SQLite file (default kolbaro-scores.db) or a PostgreSQL address; the address
// may also come from KOLBARO_SERVER_DATABASE, which keeps a password out of the process list.
// The served game ids are those of assets/config.json unless --game names them. --allow-origin
// lets a browser build served from that origin (e.g. http://127.0.0.1:8080) call the server.
#include <rapidjson/document.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JsonReader.h"
#include "server/FormDecoder.h"
#include "server/HttpServer.h"
#include "server/ReplayVerifier.h"
#include "server/Routes.h"
#include "server/ScoreBound.h"
#include "server/ScoreStore.h"

namespace {

server::HttpServer* running = nullptr;

void onSignal(int) {
    if (running) running->stop();
}

struct Options {
    server::HttpSettings http;
    server::RouteSettings routes;
    std::string database = "kolbaro-scores.db";
    std::string assets = KOLBARO_SOURCE_ASSETS;
    std::string simulator;
    std::string portFile;
    int verifyTimeout = 20;
    int verifyParallel = 2;
};

bool parseRate(const std::string& text, double* perSecond, double* burst) {
    const size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    char* end = nullptr;
    *perSecond = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + comma || *perSecond < 0) return false;
    *burst = std::strtod(text.c_str() + comma + 1, &end);
    return *end == '\0' && *burst >= 1;
}

bool number(const std::string& text, long long min, long long max, int* value) {
    long long v = 0;
    if (!server::parseInteger(text, min, max, &v)) return false;
    *value = static_cast<int>(v);
    return true;
}

// The simulator beside this program, where the build puts both.
std::string simulatorBeside(const char* argv0) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(argv0);
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/kolbaro-sim";
}

// The game ids of the assets' configuration. One that cannot be read is said: the set stays
// empty, which serves any game id.
// The served game ids from the assets' config.json. Without one, any game id is served (said in
// one line); a config.json that is there but cannot be read stops the start rather than widening
// the served ids.
bool configuredGames(const std::string& assets, std::set<std::string>* games) {
    const std::string path = assets + "/config.json";
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        engine::log(
            "kolbaro-server: %s is missing: any game id is served (--game names the served ones)",
            path.c_str());
        return true;
    }
    std::ifstream file(path, std::ios::binary);
    rapidjson::Document doc;
    std::string why;
    if (file) {
        std::stringstream text;
        text << file.rdbuf();
        if (engine::JsonReader::parse(text.str(), doc, &why) && !doc.IsObject())
            why = "not a JSON object";
    } else {
        why = "not readable";
    }
    if (!why.empty()) {
        std::fprintf(stderr,
                     "kolbaro-server: %s cannot be read (%s): mend it, or name the served game ids "
                     "with --game\n",
                     path.c_str(), why.c_str());
        return false;
    }
    for (const char* key : {"gameId", "profileTestGameId"}) {
        auto member = doc.FindMember(key);
        if (member != doc.MemberEnd() && member->value.IsString())
            games->insert(member->value.GetString());
    }
    return true;
}

bool parse(int argc, char** argv, Options* o) {
    if (const char* env = std::getenv("KOLBARO_SERVER_DATABASE"); env && *env) o->database = env;
    o->simulator = simulatorBeside(argv[0]);
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) return false;
            *out = argv[++i];
            return true;
        };
        std::string v;
        bool ok = true;
        if (arg == "--host")
            ok = value(&o->http.host);
        else if (arg == "--port")
            ok = value(&v) && number(v, 0, 65535, &o->http.port);
        else if (arg == "--database")
            ok = value(&o->database);
        else if (arg == "--assets")
            ok = value(&o->assets);
        else if (arg == "--simulator")
            ok = value(&o->simulator);
        else if (arg == "--threads")
            ok = value(&v) && number(v, 1, 512, &o->http.threads);
        else if (arg == "--game")
            ok = value(&v) && (o->routes.games.insert(v), true);
        else if (arg == "--trust-play-games-ids")
            o->routes.trustPlayGamesIds = true;
        else if (arg == "--secure-cookie")
            o->routes.secureCookie = true;
        else if (arg == "--rate-address")
            ok = value(&v) &&
                 parseRate(v, &o->routes.perAddressPerSecond, &o->routes.perAddressBurst);
        else if (arg == "--rate-player")
            ok =
                value(&v) && parseRate(v, &o->routes.perPlayerPerSecond, &o->routes.perPlayerBurst);
        else if (arg == "--rate-new-profiles")
            ok = value(&v) &&
                 parseRate(v, &o->routes.newProfilesPerSecond, &o->routes.newProfilesBurst);
        else if (arg == "--verify-timeout")
            ok = value(&v) && number(v, 1, 600, &o->verifyTimeout);
        else if (arg == "--verify-parallel")
            ok = value(&v) && number(v, 1, 64, &o->verifyParallel);
        else if (arg == "--port-file")
            ok = value(&o->portFile);
        else if (arg == "--no-access-log")
            o->http.accessLog = false;
        else if (arg == "--allow-origin")
            ok = value(&v) && (o->http.allowedOrigins.insert(v), true);
        else
            ok = false;
        if (!ok) {
            std::fprintf(stderr, "kolbaro-server: bad argument %s (see the head of main.cpp)\n",
                         arg.c_str());
            return false;
        }
    }
    if (o->routes.games.empty()) return configuredGames(o->assets, &o->routes.games);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, &options)) return 2;

    server::ScoreBound bound;
    std::string error;
    if (!bound.load(options.assets, &error)) {
        std::fprintf(stderr, "kolbaro-server: %s\n", error.c_str());
        return 2;
    }
    server::ScoreStore store(options.database, static_cast<size_t>(options.http.threads));
    // A database that is not up yet is waited for, a little.
    for (int attempt = 0;; ++attempt) {
        try {
            store.open();
            break;
        } catch (const server::SqlUnavailable& e) {
            if (attempt >= 50) {
                std::fprintf(stderr, "kolbaro-server: %s\n", e.what());
                return 1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        } catch (const std::exception& e) {
            std::fprintf(stderr, "kolbaro-server: %s\n", e.what());
            return 1;
        }
    }
    server::ReplayVerifier verifier(
        access(options.simulator.c_str(), X_OK) == 0 ? options.simulator : std::string(),
        options.verifyTimeout, options.verifyParallel);
    if (!verifier.enabled())
        engine::log("kolbaro-server: no simulator at %s: replays stay unverified",
                    options.simulator.c_str());
    server::Routes routes(store, bound, verifier, options.routes);
    server::HttpServer http(routes, options.http);
    const int port = http.bind();
    if (port == 0) {
        std::fprintf(stderr, "kolbaro-server: cannot listen on %s:%d\n", options.http.host.c_str(),
                     options.http.port);
        return 1;
    }
    running = &http;
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);
    signal(SIGPIPE, SIG_IGN);
    engine::log("kolbaro-server: database %s", server::redactAddress(options.database).c_str());
    if (!options.portFile.empty()) {
        const std::string temp = options.portFile + ".tmp";
        std::ofstream(temp) << port << "\n";
        std::rename(temp.c_str(), options.portFile.c_str());
    }
    std::printf("kolbaro-server: listening on http://%s:%d/\n", options.http.host.c_str(), port);
    std::fflush(stdout);
    const bool served = http.run();
    running = nullptr;
    return served ? 0 : 1;
}
