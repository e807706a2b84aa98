// kolbaro-sim difficulty [--levels 1-60] [--seeds N|A-B] [--validation N|A-B] [--players K]
// [--skill expert|casual|both|DEGREES[,...]] [--plot FILE] [--jobs N]: plays every level on seeds
// 1 to N (or A to B) for each skill (a comma list: "expert,1,1.5,2.5" plays the expert and casual
// players of three aim errors), and with --validation again on those seeds, reported as
// "SKILL@A-B": a curve tuned on one set of seeds is checked on another. --players K lets K casual
// players ("play --player" 0 to K-1) play every board of a casual series, so a rate measured on
// few boards rests less on the players' luck; the expert, who repeats itself, plays each board
// once. Each game runs in a worker process of its own ("play --autoplay", since the engine's
// singletons are per process), as many at once as the machine has cores. Prints one "level" line
// per level (win rate, shots used against shots allowed, score and stars per series), a progress
// bar, a summary table and the run's speed on standard error, and with --plot draws the curves as
// a PNG. --games adds a "game" line for every game played (with "clock": the seconds a timed
// level's clock ran); --aims an "aims" line per series (and a table): the share of its shots that
// bounced off a wall, three times or more, or were aimed to, and of the shots aimed to pop a group
// the share that popped none, apart for bank shots and direct ones. A worker is forked from this
// process before any game has run here, and runs the play command as a process started with its
// command line would, so no game sees another; what every worker would read or build alike (the
// assets, new store files) is prepared here once.
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/TextureCache.h"
#include "engine/storage/SqliteDatabase.h"
#include "engine/storage/UserDefault.h"
#include "game/LevelData.h"
#include "hosts/sim/Command.h"
#include "hosts/sim/DifficultyPlot.h"
#include "hosts/sim/DifficultyReport.h"
#include "hosts/sim/EventLog.h"
#include "hosts/sim/Options.h"
#include "hosts/sim/PlayerModel.h"
#include "platform/levels/ProgressStore.h"
#include "platform/push/PluginRegistry.h"
#include "platform/store/StoreController.h"

namespace sim {
namespace {

constexpr int kLastLevel = LevelData::kLevelCount;

struct Game {
    size_t index;  // in the run's order
    size_t level;  // index into the report's levels
    int seed;
    size_t skill;    // index into the series
    int player = 0;  // which of a casual series' players on this board ("play --player")
};

// One skill played on one set of seeds, reported under its name.
struct Series {
    std::string name;
    std::string skill;  // as "play --skill" takes it
    int firstSeed, lastSeed;
};

// "both", or a comma list of skills as "play --skill" takes them; false on anything else.
bool parseSkills(const std::string& text, std::vector<std::string>& skills) {
    if (text == "both") {
        skills = {"expert", "casual"};
        return true;
    }
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        Skill parsed;
        if (!Skill::parse(part, parsed) ||
            std::find(skills.begin(), skills.end(), part) != skills.end())
            return false;
        skills.push_back(part);
        at = comma + 1;
    }
    return !skills.empty();
}

struct Worker {
    pid_t pid = -1;
    int out = -1;
    int go = -1;  // one byte from this process starts the game
    bool exitedWell = false;
    std::string lines;
    std::string dataDir;
    Game game;
};

// "A-B", "A" or a comma list of either; false on anything else.
bool parseLevels(const std::string& text, std::vector<int>& levels) {
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        int first = 0, last = 0;
        char dash = 0, rest = 0;
        const int read = sscanf(part.c_str(), "%d%c%d%c", &first, &dash, &last, &rest);
        if (read == 1) {
            last = first;
        } else if (read != 3 || dash != '-') {
            return false;
        }
        if (first < 1 || last > kLastLevel || first > last) return false;
        for (int level = first; level <= last; ++level) levels.push_back(level);
        at = comma + 1;
    }
    std::sort(levels.begin(), levels.end());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    return !levels.empty();
}

// "N" (seeds 1 to N) or "A-B" (seeds A to B), within 1 to kMostSeed and at most kMostSeeds of
// them; false on anything else.
constexpr long long kMostSeed = 1000000;
constexpr long long kMostSeeds = 10000;  // in one run
constexpr int kMostPlayers = 64;         // casual players per board
bool parseSeeds(const std::string& text, int& first, int& last) {
    long long a = 0, b = 0;
    char dash = 0, rest = 0;
    const int read = sscanf(text.c_str(), "%lld%c%lld%c", &a, &dash, &b, &rest);
    if (read == 1) {
        b = a;
        a = 1;
    } else if (read != 3 || dash != '-') {
        return false;
    }
    if (a < 1 || b > kMostSeed || a > b || b - a >= kMostSeeds) return false;
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return true;
}

// A fresh folder for a worker's saved data, which goes when its game ends: in memory (/dev/shm)
// where the system has it, else in /tmp. Empty when neither can be made.
std::string makeDataFolder() {
    for (const char* base : {"/dev/shm", "/tmp"}) {
        std::string pattern = std::string(base) + "/kolbaro-difficulty-XXXXXX";
        if (mkdtemp(pattern.data())) return pattern;
    }
    return "";
}

// Game time the workers played, one slot per game, in memory the workers share with this process.
class GameTimes {
  public:
    explicit GameTimes(size_t games) : size_(std::max<size_t>(games, 1) * sizeof(double)) {
        void* shared =
            mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) seconds_ = static_cast<double*>(shared);
    }
    ~GameTimes() {
        if (seconds_) munmap(seconds_, size_);
    }
    GameTimes(const GameTimes&) = delete;
    GameTimes& operator=(const GameTimes&) = delete;

    void set(size_t game, double seconds) {
        if (seconds_) seconds_[game] = seconds;
    }
    double get(size_t game) const { return seconds_ ? seconds_[game] : 0.0; }

  private:
    size_t size_;
    double* seconds_ = nullptr;  // zeroed by mmap
};

// The worker's side of a fork: waits for its turn on go, then plays one game as "kolbaro-sim play
// ARGS" would, its event lines on out, its messages dropped, and leaves without running this
// process's exit handlers (they belong to the parent). Told nothing, it leaves without playing.
[[noreturn]] void playInWorker(const std::vector<std::string>& args, int go, int out,
                               GameTimes& times, size_t game) {
    char turn = 0;
    ssize_t got;
    while ((got = read(go, &turn, 1)) < 0 && errno == EINTR) {
    }
    close(go);
    if (got != 1) _exit(0);
    dup2(out, STDOUT_FILENO);
    close(out);
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
    // The worker's data folder goes when its game ends: commits need not wait for the disk.
    engine::SqliteDatabase::setWaitForDisk(false);
    EventLog::setLineByLine(false);
    const int status = commands()["play"].run(args);
    times.set(game, engine::Director::getInstance()->getLifetimeGameTime());
    engine::HttpClient::destroyInstance();
    push::PluginRegistry::getInstance()->reset();
    fflush(nullptr);
    _exit(status);
}

class WorkerPool {
  public:
    // assets: the --assets folder the workers search first, or empty; aims: the workers report
    // their aims ("play --aims").
    WorkerPool(std::vector<LevelFigures>& report, const std::vector<Series>& series,
               const std::string& assets, bool aims)
        : report_(report), series_(series), assets_(assets), aims_(aims) {}

    struct Played {
        Game game;
        GameOutcome outcome;
    };
    const std::vector<Played>& played() const { return played_; }
    // The game time of every game played so far, summed.
    double gameSeconds() const { return gameSeconds_; }

    // Plays every game, at most jobs at once. False when any worker failed. The worker of the
    // next game is forked while the others play and waits for its turn, so a game's start does
    // not wait for a fork; a game that ended is read after the next one started.
    bool run(const std::vector<Game>& games, int jobs) {
        total_ = games.size();
        GameTimes times(games.size());
        times_ = &times;
        size_t next = 0;
        std::vector<Worker> running;
        std::optional<Worker> waiting;  // forked for a game, not started yet
        auto fillSlots = [&] {
            while (static_cast<int>(running.size()) < jobs && (waiting || next < games.size())) {
                if (!waiting && !forkNext(games[next++], waiting)) continue;
                release(*waiting);
                running.push_back(std::move(*waiting));
                waiting.reset();
            }
            if (!waiting && next < games.size()) forkNext(games[next++], waiting);
        };
        bool polled = true;
        while (polled && (waiting || next < games.size() || !running.empty())) {
            fillSlots();
            if (running.empty()) continue;
            std::vector<pollfd> fds;
            for (const Worker& w : running) fds.push_back({w.out, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                polled = false;
                break;
            }
            std::vector<Worker> ended;
            for (size_t i = running.size(); i-- > 0;) {
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buffer[1 << 16];
                const ssize_t n = read(running[i].out, buffer, sizeof buffer);
                if (n > 0) {
                    running[i].lines.append(buffer, static_cast<size_t>(n));
                    continue;
                }
                if (n < 0 && errno == EINTR) continue;
                close(running[i].out);
                int status = 0;
                waitpid(running[i].pid, &status, 0);
                running[i].exitedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
                ended.push_back(std::move(running[i]));
                running.erase(running.begin() + static_cast<long>(i));
            }
            fillSlots();
            for (Worker& w : ended) finish(w, w.exitedWell);
        }
        if (waiting) cancel(*waiting);
        if (progress_) fprintf(stderr, "\n");
        times_ = nullptr;
        return polled && failed_ == 0;
    }

  private:
    // Forks the worker of a game, waiting for release(); false (the game counted as failed) when
    // it cannot be made.
    bool forkNext(const Game& game, std::optional<Worker>& waiting) {
        Worker w;
        if (start(game, w)) {
            waiting = std::move(w);
            return true;
        }
        finish(w, false);
        return false;
    }

    // A worker that cannot be told to start has gone: the end of its pipe tells the rest.
    static void release(Worker& w) {
        const char go = 'g';
        if (send(w.go, &go, 1, MSG_NOSIGNAL) != 1)
            fprintf(stderr, "kolbaro-sim difficulty: a worker could not be started\n");
        close(w.go);
        w.go = -1;
    }

    // A worker that never started leaves without playing.
    static void cancel(Worker& w) {
        close(w.go);
        close(w.out);
        waitpid(w.pid, nullptr, 0);
        std::error_code ignored;
        std::filesystem::remove_all(w.dataDir, ignored);
    }

    bool start(const Game& game, Worker& w) {
        w.game = game;
        w.dataDir = makeDataFolder();
        if (w.dataDir.empty()) return false;
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        int goFds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, goFds) != 0) {
            close(pipeFds[0]);
            close(pipeFds[1]);
            return false;
        }
        std::vector<std::string> args = {"--level",    std::to_string(report_[game.level].level),
                                         "--seed",     std::to_string(game.seed),
                                         "--skill",    series_[game.skill].skill,
                                         "--autoplay", "--quiet",
                                         "--data-dir", w.dataDir};
        if (game.player > 0) {
            args.push_back("--player");
            args.push_back(std::to_string(game.player));
        }
        if (aims_) args.push_back("--aims");
        if (!assets_.empty()) {
            args.push_back("--assets");
            args.push_back(assets_);
        }
        fflush(nullptr);  // what this process has buffered is written once, by this process
        w.pid = fork();
        if (w.pid == 0) {
            close(pipeFds[0]);
            close(goFds[0]);
            playInWorker(args, goFds[1], pipeFds[1], *times_, game.index);
        }
        close(pipeFds[1]);
        close(goFds[1]);
        if (w.pid < 0) {
            close(pipeFds[0]);
            close(goFds[0]);
            return false;
        }
        w.out = pipeFds[0];
        w.go = goFds[0];
        return true;
    }

    void finish(Worker& w, bool exitedWell) {
        std::error_code ignored;
        if (!w.dataDir.empty()) std::filesystem::remove_all(w.dataDir, ignored);
        GameOutcome outcome = GameOutcome::fromEvents(w.lines);
        if (!exitedWell) outcome.played = false;
        LevelFigures& level = report_[w.game.level];
        if (!outcome.played) {
            ++failed_;
            fprintf(stderr, "%skolbaro-sim difficulty: level %d, seed %d, %s: the game failed\n",
                    progress_ ? "\n" : "", level.level, w.game.seed,
                    series_[w.game.skill].name.c_str());
        }
        played_.push_back({w.game, outcome});
        if (times_) gameSeconds_ += times_->get(w.game.index);
        ++done_;
        showProgress();
    }

    void showProgress() {
        const int width = 40;
        const int filled = static_cast<int>(width * done_ / std::max<size_t>(total_, 1));
        if (filled == shown_ && done_ != total_) return;
        shown_ = filled;
        progress_ = true;
        fprintf(stderr, "\r[%s%s] %zu/%zu games", std::string(filled, '#').c_str(),
                std::string(width - filled, ' ').c_str(), done_, total_);
        fflush(stderr);
    }

    std::vector<LevelFigures>& report_;
    const std::vector<Series>& series_;
    std::string assets_;
    bool aims_;
    GameTimes* times_ = nullptr;  // while run() runs
    double gameSeconds_ = 0.0;
    std::vector<Played> played_;
    size_t total_ = 0;
    size_t done_ = 0;
    int failed_ = 0;
    int shown_ = -1;
    bool progress_ = false;
};

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// What every worker would do alike before its game, done once here before the first fork. The
// asset folders stay as they are for the run, so every worker finds the assets' names, the
// engine's text files and the pictures' sizes as read here; the three saved-data files each game
// creates are copies of files made here.
void prepareWorkers() {
    auto* files = engine::FileUtils::getInstance();
    files->takeSnapshot({".json", ".csb", ".plist", ".fnt", ".atlas"});
    for (const std::string& name : files->snapshotNames())
        if (endsWith(name, ".png")) engine::TextureCache::getInstance()->addImage(name);
    engine::UserDefault::prepareFreshFile();
    store::StoreController::prepareFreshFile();
    progression::ProgressStore::prepareFreshFile();
}

double processorSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The run's speed: the game time of its games over its own time, and over the processor time
// of this process and its workers.
void showSpeed(double gameSeconds, std::chrono::steady_clock::time_point begin) {
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double processor = processorSeconds(RUSAGE_SELF) + processorSeconds(RUSAGE_CHILDREN);
    if (gameSeconds <= 0 || wall <= 0 || processor <= 0) return;
    fprintf(stderr,
            "kolbaro-sim difficulty: %.1f s of game time in %.3f s (%.3f s of processor, its "
            "workers' included): %.0fx real time (%.0fx by processor time)\n",
            gameSeconds, wall, processor, gameSeconds / wall, gameSeconds / processor);
}

int difficulty(const std::vector<std::string>& args) {
    const auto begin = std::chrono::steady_clock::now();
    FILE* events = engine::takeStandardOutput();
    Options options;
    if (!options.parse(
            args,
            {"--levels", "--seeds", "--skill", "--plot", "--jobs", "--validation", "--players"},
            {"--games", "--aims"}) ||
        !applyCommonOptions(options))
        return 2;
    std::vector<int> levels;
    if (!parseLevels(options.get("--levels", "1-60"), levels)) {
        fprintf(stderr, "kolbaro-sim difficulty: --levels wants A-B or A,B,... within 1 to %d\n",
                kLastLevel);
        return 2;
    }
    int firstSeed = 1, lastSeed = 20;
    const long long jobs =
        options.getInt("--jobs", std::max(1u, std::thread::hardware_concurrency()));
    if (!parseSeeds(options.get("--seeds", "20"), firstSeed, lastSeed) || jobs < 1 || jobs > 1024) {
        fprintf(stderr,
                "kolbaro-sim difficulty: --seeds wants N (seeds 1 to N) or A-B, and --jobs a "
                "whole number from 1\n");
        return 2;
    }
    const int seeds = lastSeed - firstSeed + 1;
    const long long playersAsked = options.getInt("--players", 1);
    if (playersAsked < 1 || playersAsked > kMostPlayers) {
        fprintf(stderr, "kolbaro-sim difficulty: --players wants a whole number from 1 to %d\n",
                kMostPlayers);
        return 2;
    }
    const int players = static_cast<int>(playersAsked);
    // A series: one skill on one set of seeds, reported under its own name.
    std::vector<Series> series;
    std::vector<std::string> skillArgs;
    if (!parseSkills(options.get("--skill", "both"), skillArgs)) {
        fprintf(stderr,
                "kolbaro-sim difficulty: --skill is expert, casual, both, an aim error in "
                "degrees, or a comma list of them\n");
        return 2;
    }
    for (const std::string& skill : skillArgs)
        series.push_back({skill, skill, firstSeed, lastSeed});
    if (options.has("--validation")) {
        int first = 0, last = 0;
        if (!parseSeeds(options.get("--validation"), first, last)) {
            fprintf(stderr, "kolbaro-sim difficulty: --validation wants N or A-B\n");
            return 2;
        }
        const std::string suffix = "@" + std::to_string(first) + "-" + std::to_string(last);
        for (const std::string& skill : skillArgs)
            series.push_back({skill + suffix, skill, first, last});
    }
    std::vector<std::string> names;
    for (const Series& s : series) names.push_back(s.name);

    std::vector<LevelFigures> report;
    for (int level : levels) {
        LevelFigures figures;
        figures.level = level;
        figures.shotsAllowed = LevelData::create(level)->getMoves();
        report.push_back(figures);
    }
    engine::AutoreleasePool::getInstance()->clear();  // the level files just read
    // Games run level by level, so the first lines of the report are ready first.
    std::vector<Game> games;
    for (size_t l = 0; l < report.size(); ++l)
        for (size_t k = 0; k < series.size(); ++k)
            for (int seed = series[k].firstSeed; seed <= series[k].lastSeed; ++seed)
                for (int player = 0; player < (series[k].skill == "expert" ? 1 : players); ++player)
                    games.push_back({games.size(), l, seed, k, player});

    const std::string assets =
        options.has("--assets") ? std::filesystem::absolute(options.get("--assets")).string() : "";
    prepareWorkers();
    WorkerPool pool(report, series, assets, options.has("--aims"));
    const bool allPlayed = pool.run(games, static_cast<int>(jobs));

    // Games finish in any order; the figures add them up in one, so a report repeats exactly.
    std::vector<WorkerPool::Played> played = pool.played();
    std::sort(played.begin(), played.end(), [](const auto& a, const auto& b) {
        return std::tie(a.game.level, a.game.skill, a.game.seed, a.game.player) <
               std::tie(b.game.level, b.game.skill, b.game.seed, b.game.player);
    });
    for (const auto& [game, outcome] : played) report[game.level].add(names[game.skill], outcome);

    EventLog log(events);
    if (options.has("--games")) {
        for (const auto& [game, outcome] : played)
            log.emit("game", {{"level", report[game.level].level},
                              {"seed", game.seed},
                              {"player", game.player},
                              {"skill", names[game.skill]},
                              {"played", outcome.played},
                              {"won", outcome.won},
                              {"shots", outcome.shots},
                              {"shotsLeft", outcome.shotsLeft},
                              {"score", outcome.score},
                              {"stars", outcome.stars},
                              {"clock", outcome.clock}});
    }
    for (LevelFigures& level : report) {
        level.finish();
        log.emit("level", level.fields(seeds));
    }
    std::vector<AimCounts> aims(series.size());
    if (options.has("--aims")) {
        for (const auto& [game, outcome] : played) aims[game.skill].add(outcome.aims);
        for (size_t k = 0; k < series.size(); ++k) {
            std::vector<Field> fields = {{"skill", names[k]}};
            for (const Field& field : aims[k].fields()) fields.push_back(field);
            log.emit("aims", fields);
        }
    }
    fflush(events);
    fprintf(stderr, "%s", summaryTable(report, names).c_str());
    if (options.has("--aims")) {
        std::string table = AimCounts::header();
        for (size_t k = 0; k < series.size(); ++k) table += aims[k].row(names[k]);
        fprintf(stderr, "%s", table.c_str());
    }
    showSpeed(pool.gameSeconds(), begin);
    if (options.has("--plot") &&
        !plotDifficulty(report, names, options.has("--validation") ? 0 : seeds,
                        options.get("--plot")))
        return 1;
    return allPlayed ? 0 : 1;
}

Registration registration("difficulty",
                          "[--levels 1-60] [--seeds N|A-B] [--validation N|A-B] [--players K] "
                          "[--skill expert|casual|both|DEGREES[,...]] [--plot FILE.png] [--jobs N] "
                          "[--games] [--aims] [--assets DIR] [--quiet]",
                          difficulty);

}  // namespace
}  // namespace sim
