// The difficulty worker's figures (hosts/web/page/kolbaro-estimate-worker.js): the games of one
// level as "kolbaro-sim difficulty --seeds N --skill both" plays them, each as the arguments of
// the play command that a fresh instance of this module runs (as a worker process would), and
// the outcomes added up into the same "level" line. The worker keeps one instance for the
// figures and calls these from JavaScript, one run at a time.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "hosts/sim/DifficultyReport.h"
#include "hosts/sim/EventLog.h"

namespace {

struct Game {
    std::string skill;
    int seed;
};

int level = 0;
int seeds = 0;
sim::LevelFigures figures;
std::vector<Game> games;
std::string text;  // what the last call returned

}  // namespace

extern "C" {

// A new run on level (1 to 60, in the worker's --assets folder) with seeds per skill; the
// number of games to play.
EMSCRIPTEN_KEEPALIVE int kolbaro_estimate_begin(int levelNumber, int seedsPerSkill,
                                                int shotsAllowed) {
    level = levelNumber;
    seeds = seedsPerSkill;
    figures = sim::LevelFigures();
    figures.level = levelNumber;
    figures.shotsAllowed = shotsAllowed;
    games.clear();
    for (const char* skill : {"expert", "casual"})
        for (int seed = 1; seed <= seedsPerSkill; ++seed) games.push_back({skill, seed});
    return static_cast<int>(games.size());
}

// The play command's arguments of game i, one a line (the worker adds --assets).
EMSCRIPTEN_KEEPALIVE const char* kolbaro_estimate_game(int i) {
    text.clear();
    if (i < 0 || i >= static_cast<int>(games.size())) return text.c_str();
    const Game& game = games[static_cast<size_t>(i)];
    for (const std::string& arg :
         {std::string("play"), std::string("--level"), std::to_string(level), std::string("--seed"),
          std::to_string(game.seed), std::string("--skill"), game.skill, std::string("--autoplay"),
          std::string("--quiet")})
        text += arg + "\n";
    return text.c_str();
}

// What game i printed, and its exit status (not 0: failed, counted apart).
EMSCRIPTEN_KEEPALIVE void kolbaro_estimate_add(int i, const char* lines, int status) {
    if (i < 0 || i >= static_cast<int>(games.size()) || !lines) return;
    sim::GameOutcome outcome = sim::GameOutcome::fromEvents(lines);
    if (status != 0) outcome.played = false;
    figures.add(games[static_cast<size_t>(i)].skill, outcome);
}

// The run's "level" line, as kolbaro-sim difficulty prints it.
EMSCRIPTEN_KEEPALIVE const char* kolbaro_estimate_report() {
    figures.finish();
    char* buffer = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&buffer, &size);
    if (!out) return "";
    {
        sim::EventLog log(out);
        log.emit("level", figures.fields(seeds));
    }
    fclose(out);
    text.assign(buffer, size);
    free(buffer);
    return text.c_str();
}
}
