// kolbaro-sim difficulty [--levels 1-60] [--seeds N] [--skill expert|casual|both] [--plot FILE]
// [--jobs N]: plays every level on seeds 1 to N for each skill, each game in a worker process of
// its own ("play --autoplay", since the engine's singletons are per process), as many at once as
// the machine has cores. Prints one "level" line per level (win rate, shots used against shots
// allowed, score and stars per skill), a progress bar and a summary table on standard error, and
// with --plot draws the curve as a PNG. --games adds a "game" line for every game played.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "hosts/sim/Command.h"
#include "hosts/sim/DifficultyPlot.h"
#include "hosts/sim/DifficultyReport.h"
#include "hosts/sim/EventLog.h"
#include "hosts/sim/Options.h"
#include "hosts/sim/PlayerModel.h"
#include "levels/LevelData.h"

extern char** environ;

namespace sim {
namespace {

constexpr int kLastLevel = 60;

struct Game {
    size_t level;  // index into the report's levels
    int seed;
    size_t skill;  // index into the skills
};

struct Worker {
    pid_t pid = -1;
    int out = -1;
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

std::string selfPath() {
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("kolbaro-sim") : path.string();
}

class WorkerPool {
  public:
    // assets: the --assets folder the workers search first, or empty.
    WorkerPool(std::vector<LevelFigures>& report, const std::vector<std::string>& skills,
               const std::string& assets)
        : report_(report), skills_(skills), exe_(selfPath()), assets_(assets) {}

    struct Played {
        Game game;
        GameOutcome outcome;
    };
    const std::vector<Played>& played() const { return played_; }

    // Plays every game, at most jobs at once. False when any worker failed.
    bool run(const std::vector<Game>& games, int jobs) {
        total_ = games.size();
        size_t next = 0;
        std::vector<Worker> running;
        while (next < games.size() || !running.empty()) {
            while (next < games.size() && static_cast<int>(running.size()) < jobs) {
                Worker w;
                if (!start(games[next], w)) {
                    finish(w, false);
                } else {
                    running.push_back(std::move(w));
                }
                ++next;
            }
            if (running.empty()) continue;
            std::vector<pollfd> fds;
            for (const Worker& w : running) fds.push_back({w.out, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return false;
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
                finish(running[i], WIFEXITED(status) && WEXITSTATUS(status) == 0);
                running.erase(running.begin() + static_cast<long>(i));
            }
        }
        if (progress_) fprintf(stderr, "\n");
        return failed_ == 0;
    }

  private:
    bool start(const Game& game, Worker& w) {
        w.game = game;
        char pattern[] = "/tmp/kolbaro-difficulty-XXXXXX";
        if (!mkdtemp(pattern)) return false;
        w.dataDir = pattern;
        int pipeFds[2];
        if (pipe(pipeFds) != 0) return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {exe_,         "play",
                                         "--level",    std::to_string(report_[game.level].level),
                                         "--seed",     std::to_string(game.seed),
                                         "--skill",    skills_[game.skill],
                                         "--autoplay", "--quiet",
                                         "--data-dir", w.dataDir};
        if (!assets_.empty()) {
            args.push_back("--assets");
            args.push_back(assets_);
        }
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int spawned =
            posix_spawn(&w.pid, exe_.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        if (spawned != 0) {
            close(pipeFds[0]);
            return false;
        }
        w.out = pipeFds[0];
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
                    progress_ ? "\n" : "", level.level, w.game.seed, skills_[w.game.skill].c_str());
        }
        played_.push_back({w.game, outcome});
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
    const std::vector<std::string>& skills_;
    std::string exe_;
    std::string assets_;
    std::vector<Played> played_;
    size_t total_ = 0;
    size_t done_ = 0;
    int failed_ = 0;
    int shown_ = -1;
    bool progress_ = false;
};

int difficulty(const std::vector<std::string>& args) {
    FILE* events = takeStandardOutput();
    Options options;
    if (!options.parse(args, {"--levels", "--seeds", "--skill", "--plot", "--jobs"}, {"--games"}) ||
        !applyCommonOptions(options))
        return 2;
    std::vector<int> levels;
    if (!parseLevels(options.get("--levels", "1-60"), levels)) {
        fprintf(stderr, "kolbaro-sim difficulty: --levels wants A-B or A,B,... within 1 to %d\n",
                kLastLevel);
        return 2;
    }
    const long long seeds = options.getInt("--seeds", 20);
    const long long jobs =
        options.getInt("--jobs", std::max(1u, std::thread::hardware_concurrency()));
    if (seeds < 1 || seeds > 10000 || jobs < 1 || jobs > 1024) {
        fprintf(stderr, "kolbaro-sim difficulty: --seeds and --jobs want a whole number from 1\n");
        return 2;
    }
    std::vector<std::string> skills;
    const std::string skill = options.get("--skill", "both");
    Skill parsed;
    if (skill == "both") {
        skills = {"expert", "casual"};
    } else if (Skill::parse(skill, parsed)) {
        skills = {skill};
    } else {
        fprintf(stderr,
                "kolbaro-sim difficulty: --skill is expert, casual, both or an aim error in "
                "degrees\n");
        return 2;
    }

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
        for (size_t k = 0; k < skills.size(); ++k)
            for (int seed = 1; seed <= seeds; ++seed) games.push_back({l, seed, k});

    const std::string assets =
        options.has("--assets") ? std::filesystem::absolute(options.get("--assets")).string() : "";
    WorkerPool pool(report, skills, assets);
    const bool allPlayed = pool.run(games, static_cast<int>(jobs));

    // Games finish in any order; the figures add them up in one, so a report repeats exactly.
    std::vector<WorkerPool::Played> played = pool.played();
    std::sort(played.begin(), played.end(), [](const auto& a, const auto& b) {
        return std::tie(a.game.level, a.game.skill, a.game.seed) <
               std::tie(b.game.level, b.game.skill, b.game.seed);
    });
    for (const auto& [game, outcome] : played) report[game.level].add(skills[game.skill], outcome);

    EventLog log(events);
    if (options.has("--games")) {
        for (const auto& [game, outcome] : played)
            log.emit("game", {{"level", report[game.level].level},
                              {"seed", game.seed},
                              {"skill", skills[game.skill]},
                              {"played", outcome.played},
                              {"won", outcome.won},
                              {"shots", outcome.shots},
                              {"shotsLeft", outcome.shotsLeft},
                              {"score", outcome.score},
                              {"stars", outcome.stars}});
    }
    for (LevelFigures& level : report) {
        level.finish();
        log.emit("level", level.fields(static_cast<int>(seeds)));
    }
    fflush(events);
    fprintf(stderr, "%s", summaryTable(report, skills).c_str());
    if (options.has("--plot") &&
        !plotDifficulty(report, skills, static_cast<int>(seeds), options.get("--plot")))
        return 1;
    return allPlayed ? 0 : 1;
}

Registration registration("difficulty",
                          "[--levels 1-60] [--seeds N] [--skill expert|casual|both|DEGREES] "
                          "[--plot FILE.png] [--jobs N] [--games] [--assets DIR] [--quiet]",
                          difficulty);

}  // namespace
}  // namespace sim
