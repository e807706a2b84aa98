// What "kolbaro-sim difficulty" measures: the outcome of each game a worker played, read from the
// worker's event lines, and per level and skill the win rate, shots used against shots allowed,
// score and stars. Plain data; the command fills it and prints or plots it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hosts/sim/EventLog.h"

namespace sim {

// What the bot meant its shots to do against what they did, from the "aim" lines of "play --aims"
// (a shot is meant to pop when the trial it was aimed by pops a group; it misses when it pops
// none). Sums, over a game or many.
struct AimCounts {
    int shots = 0;       // shots aimed
    int banked = 0;      // whose flight bounced off a wall
    int banked3 = 0;     // three times or more
    int meantBanks = 0;  // aimed to bounce
    int meantPops = 0, missedPops = 0;
    int meantBankPops = 0, missedBankPops = 0;      // of them, aimed to bounce
    int meantDirectPops = 0, missedDirectPops = 0;  // aimed straight at the board

    void add(const AimCounts& other);
    // The counts and their shares, for a report line.
    std::vector<Field> fields() const;
    // One row of the report's table on standard error, with the header row when asked.
    std::string row(const std::string& name) const;
    static std::string header();
};

struct GameOutcome {
    bool played = false;  // false: the worker failed or printed no end of the game
    bool won = false;
    int shots = 0;  // shots fired
    int score = 0;
    int stars = 0;      // of the results screen; 0 for a lost game
    int shotsLeft = 0;  // at the end: the shots fired that used none (electric hits) are not in it
    int clock = 0;      // seconds the clock of a timed level ran (its ticks); 0 untimed
    AimCounts aims;     // empty unless the game was played with --aims

    // Reads the event lines of one "play --autoplay" run.
    static GameOutcome fromEvents(const std::string& lines);
};

struct SkillFigures {
    int games = 0;
    int failed = 0;  // games whose worker failed: counted apart, never as wins
    int wins = 0;
    double shots = 0;      // mean shots fired
    double shotShare = 0;  // mean share of the allowed shots used
    double score = 0;
    double stars = 0;  // mean stars over the games played, lost ones counting 0

    double winRate() const { return games > failed ? double(wins) / (games - failed) : 0.0; }
};

struct LevelFigures {
    int level = 0;
    int shotsAllowed = 0;
    std::map<std::string, SkillFigures> skills;  // by skill name

    void add(const std::string& skill, const GameOutcome& game);
    // Divides the sums of add() into means; run once after the last game.
    void finish();
    // The fields of the report's "level" line.
    std::vector<Field> fields(int seeds) const;
};

// The table of the report, one row per level and a mean row, for standard error.
std::string summaryTable(const std::vector<LevelFigures>& levels,
                         const std::vector<std::string>& skills);

}  // namespace sim
