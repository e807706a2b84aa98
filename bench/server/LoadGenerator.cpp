// kolbaro-loadgen: many simulated players against kolbaro-server processes on this machine.
//
//   kolbaro-loadgen --ports P1,P2,... [--players N] [--connections C] [--seconds S]
//                   [--rate R] [--upload-share F] [--ack-log FILE] [--verify FILE]
//
// Makes N players (anonymous profiles, spread over the ports), then for S seconds C threads send
// requests at R a second in all (0: as fast as they can), each to the next port in turn: a share F
// of them uploads (the next, higher score of one player on that player's level), the rest board
// pages (a level's top 10 or a player's place). Latency is measured from when a request was due,
// so a slow server cannot hide its queue. Prints one JSON object: per kind the count, errors,
// requests a second, p50 and p99 in milliseconds. Connection failures (a server killed and
// restarted under it) are counted and the load goes on.
//
// --ack-log FILE writes every acknowledged upload ("player level score" lines, with the players'
// cookies first); --verify FILE reads such a log after the load and checks, through each player's
// own place on the board, that every acknowledged score is kept: exit status 1 when one is lost.
// Bounded: at most 60 s, 512 connections and 100 000 players.
#include <httplib.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
const std::string kGame = "5f3a9c1e7b2d4e6f8a0b1c2d";
const char* const kForm = "application/x-www-form-urlencoded";

struct Options {
    std::vector<int> ports;
    int players = 1000, connections = 32, seconds = 10;
    double rate = 0, uploadShare = 0.5;
    std::string ackLog, verify;
};

struct Player {
    std::string cookie;
    int level = 1;
    std::atomic<long long> next{0};  // the score of the next upload
};

struct Tally {
    std::vector<double> millis;
    long long errors = 0;
};

double percentile(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    const size_t at =
        std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at), v.end());
    return v[at];
}

bool parse(int argc, char** argv, Options* o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i], v = argv[i + 1];
        if (a == "--ports") {
            std::stringstream list(v);
            for (std::string p; std::getline(list, p, ',');) o->ports.push_back(std::stoi(p));
        } else if (a == "--players")
            o->players = std::clamp(std::stoi(v), 1, 100000);
        else if (a == "--connections")
            o->connections = std::clamp(std::stoi(v), 1, 512);
        else if (a == "--seconds")
            o->seconds = std::clamp(std::stoi(v), 1, 60);
        else if (a == "--rate")
            o->rate = std::max(0.0, std::stod(v));
        else if (a == "--upload-share")
            o->uploadShare = std::clamp(std::stod(v), 0.0, 1.0);
        else if (a == "--ack-log")
            o->ackLog = v;
        else if (a == "--verify")
            o->verify = v;
        else
            return false;
    }
    return !o->ports.empty() || !o->verify.empty();
}

std::unique_ptr<httplib::Client> client(int port) {
    auto c = std::make_unique<httplib::Client>("127.0.0.1", port);
    c->set_keep_alive(true);
    c->set_tcp_nodelay(true);
    c->set_connection_timeout(2, 0);
    c->set_read_timeout(10, 0);
    return c;
}

std::string newPlayer(httplib::Client& c) {
    for (int attempt = 0; attempt < 50; ++attempt) {
        auto res = c.Post(("/apps/" + kGame + "/user").c_str(), "gameId=" + kGame, kForm);
        if (res && res->status == 200) {
            const std::string set = res->get_header_value("Set-Cookie");
            return set.substr(0, set.find(';'));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

// The player's best on its level, through its own place: -1 when it cannot be read.
long long bestOf(httplib::Client& c, const std::string& cookie, int level) {
    auto res = c.Get(
        ("/apps/score/" + kGame + "/around?verified=0&radius=0&level=" + std::to_string(level))
            .c_str(),
        httplib::Headers{{"Cookie", cookie}});
    if (!res || res->status != 200) return -1;
    rapidjson::Document doc;
    doc.Parse(res->body.c_str());
    if (!doc.IsObject() || !doc["entries"].IsArray() || doc["entries"].Empty()) return 0;
    return doc["entries"][0]["score"].GetInt64();
}

int verify(const Options& o) {
    std::ifstream log(o.verify);
    int port = 0;
    log >> port;
    std::vector<std::string> cookies;
    std::vector<int> levels;
    size_t count = 0;
    log >> count;
    for (size_t i = 0; i < count; ++i) {
        std::string cookie;
        int level = 0;
        log >> cookie >> level;
        cookies.push_back(cookie);
        levels.push_back(level);
    }
    std::vector<long long> acked(count, 0);
    size_t player = 0;
    int level = 0;
    long long score = 0, lines = 0;
    while (log >> player >> level >> score) {
        if (player < count) acked[player] = std::max(acked[player], score);
        ++lines;
    }
    auto c = client(port);
    long long lost = 0, checked = 0;
    for (size_t i = 0; i < count; ++i) {
        if (acked[i] == 0) continue;
        ++checked;
        const long long best = bestOf(*c, cookies[i], levels[i]);
        if (best < acked[i]) {
            ++lost;
            std::fprintf(stderr, "kolbaro-loadgen: player %zu acknowledged %lld, keeps %lld\n", i,
                         acked[i], best);
        }
    }
    std::printf("{\"acknowledged\": %lld, \"players_checked\": %lld, \"lost\": %lld}\n", lines,
                checked, lost);
    return lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, &o)) {
        std::fprintf(stderr, "usage: see the head of bench/server/LoadGenerator.cpp\n");
        return 2;
    }
    if (!o.verify.empty()) return verify(o);

    std::vector<Player> players(static_cast<size_t>(o.players));
    {
        std::vector<std::thread> makers;
        std::atomic<size_t> nextPlayer{0};
        for (int t = 0; t < std::min(o.connections, 32); ++t) {
            makers.emplace_back([&, t] {
                auto c = client(o.ports[static_cast<size_t>(t) % o.ports.size()]);
                for (size_t i; (i = nextPlayer++) < players.size();) {
                    players[i].cookie = newPlayer(*c);
                    players[i].level = 1 + static_cast<int>(i % 60);
                }
            });
        }
        for (auto& m : makers) m.join();
    }

    std::mutex ackMutex;
    std::ofstream ack;
    if (!o.ackLog.empty()) {
        ack.open(o.ackLog);
        ack << o.ports[0] << "\n" << players.size() << "\n";
        for (const Player& p : players)
            ack << (p.cookie.empty() ? "-" : p.cookie) << " " << p.level << "\n";
        ack.flush();
    }

    Tally uploads[512], pages[512];
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(o.seconds);
    // With a rate, each connection owns every C-th slot of the schedule.
    const double interval = o.rate > 0 ? static_cast<double>(o.connections) / o.rate : 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < o.connections; ++t) {
        threads.emplace_back([&, t] {
            std::vector<std::unique_ptr<httplib::Client>> clients;
            for (int port : o.ports) clients.push_back(client(port));
            unsigned seed = 7919u * static_cast<unsigned>(t + 1);
            auto random = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
            size_t turn = static_cast<size_t>(t);
            for (long long k = 0;; ++k) {
                auto due = Clock::now();
                if (interval > 0) {
                    due = start +
                          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                              interval *
                              (static_cast<double>(k) + static_cast<double>(t) / o.connections)));
                    std::this_thread::sleep_until(due);
                }
                if (Clock::now() >= end) break;
                httplib::Client& c = *clients[turn++ % clients.size()];
                Player& p = players[random() % players.size()];
                const bool upload = (random() % 1000) < o.uploadShare * 1000;
                httplib::Headers cookie{{"Cookie", p.cookie}};
                httplib::Result res{nullptr, httplib::Error::Unknown};
                long long score = 0;
                if (upload) {
                    score = ++p.next;
                    res = c.Post(
                        ("/apps/score/" + kGame + "/level/" + std::to_string(p.level)).c_str(),
                        cookie, "score=" + std::to_string(score), kForm);
                } else if (random() % 2) {
                    res = c.Get(("/apps/score/" + kGame + "/level/" + std::to_string(p.level) +
                                 "?verified=0&limit=10")
                                    .c_str());
                } else {
                    res = c.Get(("/apps/score/" + kGame +
                                 "/around?verified=0&level=" + std::to_string(p.level))
                                    .c_str(),
                                cookie);
                }
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - due).count();
                Tally& tally = upload ? uploads[t] : pages[t];
                if (!res || res->status != 200) {
                    ++tally.errors;
                    continue;
                }
                tally.millis.push_back(ms);
                if (upload && ack.is_open()) {
                    std::lock_guard<std::mutex> lock(ackMutex);
                    ack << (&p - players.data()) << " " << p.level << " " << score << "\n";
                }
            }
        });
    }
    for (auto& t : threads) t.join();
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    if (ack.is_open()) ack.flush();

    auto report = [&](const char* name, Tally* tallies) {
        std::vector<double> all;
        long long errors = 0;
        for (int t = 0; t < o.connections; ++t) {
            all.insert(all.end(), tallies[t].millis.begin(), tallies[t].millis.end());
            errors += tallies[t].errors;
        }
        const size_t n = all.size();
        const double p50 = percentile(all, 0.50), p99 = percentile(all, 0.99);
        std::printf(
            "\"%s\": {\"count\": %zu, \"errors\": %lld, \"rps\": %.0f, \"p50_ms\": %.2f, "
            "\"p99_ms\": %.2f}",
            name, n, errors, static_cast<double>(n) / elapsed, p50, p99);
        return n;
    };
    std::printf("{");
    const size_t u = report("uploads", uploads);
    std::printf(", ");
    const size_t g = report("pages", pages);
    std::printf(", \"rps\": %.0f, \"seconds\": %.1f}\n", static_cast<double>(u + g) / elapsed,
                elapsed);
    return 0;
}
