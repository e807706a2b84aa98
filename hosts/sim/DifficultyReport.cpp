/*
 * Turns a game's event lines into an outcome, sums outcomes per level and skill, and lays the
 * figures out as JSON fields and text tables. GameOutcome::fromEvents reads the lines in order,
 * with AimedShot holding a shot's aim until its result is known. LevelFigures::add keeps sums;
 * finish turns them into means and must run once, after the last add and before fields or
 * summaryTable. AimCounts keeps whole counts, and shares are worked out from them on output.
 */
#include "hosts/sim/DifficultyReport.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "engine/platform/JsonReader.h"
#include "hosts/sim/EventLog.h"

namespace sim {
namespace {

// A missing member or one that is not an int reads as 0, so callers cannot tell it from a real
// zero.
int intMember(const rapidjson::Document& line, const char* key) {
    auto it = line.FindMember(key);
    return it != line.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
}

// The results screen plays its timeline to frame 50 for one star, 70 for two, further for three.
int starsOf(int endFrame) {
    return endFrame <= 50 ? 1 : endFrame <= 70 ? 2 : 3;
}

// Whether the line can be one of the events an outcome is read from. A line as the simulator
// writes it starts with its frame number and then names its event, which settles it; any other
// line may be one.
bool mayMatter(const std::string& text) {
    static const std::string kFrame = "{\"frame\": ", kEvent = ", \"event\": \"";
    if (text.compare(0, kFrame.size(), kFrame) != 0) return true;
    const size_t digits = text.find_first_not_of("0123456789", kFrame.size());
    if (digits == std::string::npos || text.compare(digits, kEvent.size(), kEvent) != 0)
        return true;
    const size_t name = digits + kEvent.size();
    // The closing quote keeps a longer name with the same beginning from matching. An event newly
    // handled in fromEvents has to be added here too, or its lines are dropped before parsing.
    for (const char* wanted : {"fire\"", "end\"", "stars\"", "board\"", "tick\"", "aim\"", "pop\""})
        if (text.compare(name, strlen(wanted), wanted) == 0) return true;
    return false;
}

std::string number(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.3f", value);
    return text;
}

bool boolMember(const rapidjson::Document& line, const char* key) {
    auto it = line.FindMember(key);
    return it != line.MemberEnd() && it->value.IsBool() && it->value.GetBool();
}

// The cast keeps 1 of 4 at 0.25, and an empty whole gives 0 instead of a division by zero.
double share(int part, int whole) {
    return whole > 0 ? double(part) / whole : 0.0;
}

// A shot aimed, until the next shot tells whether it popped.
struct AimedShot {
    bool pending = false;
    bool meantPop = false, meantBank = false, popped = false;

    // Clearing pending keeps a shot from being counted twice. Each shot meant to pop goes to
    // either the bank or the direct counts, so those two add up to meantPops.
    void finish(AimCounts& counts) {
        if (!pending) return;
        pending = false;
        if (!meantPop) return;
        ++counts.meantPops;
        counts.missedPops += !popped;
        if (meantBank) {
            ++counts.meantBankPops;
            counts.missedBankPops += !popped;
        } else {
            ++counts.meantDirectPops;
            counts.missedDirectPops += !popped;
        }
    }
};

}  // namespace

GameOutcome GameOutcome::fromEvents(const std::string& lines) {
    GameOutcome game;
    AimedShot aimed;
    std::istringstream in(lines);
    std::string text;
    while (std::getline(in, text)) {
        if (!mayMatter(text)) continue;
        rapidjson::Document line;
        // rapidjson's member lookups need an object, so that test must come before them. A line
        // that fails is skipped and reading goes on.
        if (!engine::JsonReader::parse(text, line) || !line.IsObject() ||
            !line.HasMember("event") || !line["event"].IsString())
            continue;
        const std::string event = line["event"].GetString();
        if (event == "fire") {
            // This relies on an aim line following its own shot's fire line; if it came before,
            // the shot would be closed here with its pop still to come.
            aimed.finish(game.aims);  // the shot before it popped whatever it would pop
            ++game.shots;
        } else if (event == "aim" && boolMember(line, "found")) {
            AimCounts& a = game.aims;
            const int bounces = intMember(line, "bounces");
            ++a.shots;
            a.banked += bounces >= 1;
            a.banked3 += bounces >= 3;
            aimed.pending = true;
            aimed.meantBank = intMember(line, "meantBounces") > 0;
            aimed.meantPop = intMember(line, "meantPopped") >= 3;
            aimed.popped = false;
            a.meantBanks += aimed.meantBank;
        } else if (event == "pop") {
            aimed.popped = true;
        } else if (event == "tick" && !game.played) {
            ++game.clock;
        } else if (event == "end") {
            // A game with no end line stays unplayed, and LevelFigures::add counts it as failed.
            // Setting this also stops the clock and lets later board lines replace the score.
            game.played = true;
            game.won = line.HasMember("result") && line["result"].IsString() &&
                       std::string(line["result"].GetString()) == "victory";
            game.score = intMember(line, "score");
            game.shotsLeft = intMember(line, "movesLeft");
        } else if (event == "stars") {
            game.stars = starsOf(intMember(line, "endFrame"));
        } else if (event == "board" && game.played) {
            game.score = intMember(line, "score");  // the last board has the end bonus too
        }
    }
    // No fire line follows the last shot, so it is closed here.
    aimed.finish(game.aims);
    // Done after the loop, so it holds whichever of the end and stars lines came first.
    if (!game.won) game.stars = 0;
    return game;
}

// Adding counts weighs each shot alike: 1 miss in 2 and 1 in 8 make 2 in 10, or 0.2, where
// averaging the shares would give 0.3125.
void AimCounts::add(const AimCounts& o) {
    shots += o.shots;
    banked += o.banked;
    banked3 += o.banked3;
    meantBanks += o.meantBanks;
    meantPops += o.meantPops;
    missedPops += o.missedPops;
    meantBankPops += o.meantBankPops;
    missedBankPops += o.missedBankPops;
    meantDirectPops += o.meantDirectPops;
    missedDirectPops += o.missedDirectPops;
}

// The bases differ: the banking shares are parts of all shots counted here, while each missed
// share is a part of its own kind of meant pops.
std::vector<Field> AimCounts::fields() const {
    return {{"shots", shots},
            {"banked", RawJson{number(share(banked, shots))}},
            {"banked3", RawJson{number(share(banked3, shots))}},
            {"meantBanks", RawJson{number(share(meantBanks, shots))}},
            {"meantPops", meantPops},
            {"missed", RawJson{number(share(missedPops, meantPops))}},
            {"bankPops", meantBankPops},
            {"bankMissed", RawJson{number(share(missedBankPops, meantBankPops))}},
            {"directPops", meantDirectPops},
            {"directMissed", RawJson{number(share(missedDirectPops, meantDirectPops))}}};
}

std::string AimCounts::header() {
    return "skill          shots  banked  3+ bounces  aimed to bank  pops aimed  missed  "
           "bank pops missed  direct pops missed\n";
}

// The widths match header column by column, so change both together. The last two headings each
// cover a count and its missed share.
std::string AimCounts::row(const std::string& name) const {
    char text[256];
    snprintf(text, sizeof text,
             "%-12s %7d  %5.1f%%  %9.1f%%  %12.1f%%  %10d  %5.1f%%  %9d %5.1f%%  %11d %5.1f%%\n",
             name.c_str(), shots, 100 * share(banked, shots), 100 * share(banked3, shots),
             100 * share(meantBanks, shots), meantPops, 100 * share(missedPops, meantPops),
             meantBankPops, 100 * share(missedBankPops, meantBankPops), meantDirectPops,
             100 * share(missedDirectPops, meantDirectPops));
    return text;
}

// shotsAllowed must be set before the first add, since each game's share is worked out here. A
// failed game leaves the sums alone.
void LevelFigures::add(const std::string& skill, const GameOutcome& game) {
    SkillFigures& f = skills[skill];
    ++f.games;
    if (!game.played) {
        ++f.failed;
        return;
    }
    f.wins += game.won;
    f.shots += game.shots;
    f.shotShare += shotsAllowed > 0 ? double(game.shots) / shotsAllowed : 0.0;
    f.score += game.score;
    f.stars += game.stars;
}

void LevelFigures::finish() {
    for (auto& [name, f] : skills) {
        // Failed games added nothing to the sums, so they are left out of the divisor: ten games
        // with two failed divide by 8. wins stays a count.
        const int played = f.games - f.failed;
        if (played == 0) continue;
        f.shots /= played;
        f.shotShare /= played;
        f.score /= played;
        f.stars /= played;
    }
}

std::vector<Field> LevelFigures::fields(int seeds) const {
    std::string skillsText = "{";
    for (const auto& [name, f] : skills) {
        // More than the opening brace means an entry is already there and needs a comma after it.
        if (skillsText.size() > 1) skillsText += ",";
        skillsText += "\"" + name + "\":" +
                      EventLog::object({{"games", f.games},
                                        {"failed", f.failed},
                                        {"wins", f.wins},
                                        {"winRate", RawJson{number(f.winRate())}},
                                        {"shotsUsed", RawJson{number(f.shots)}},
                                        {"shotShare", RawJson{number(f.shotShare)}},
                                        {"score", RawJson{number(f.score)}},
                                        {"stars", RawJson{number(f.stars)}}});
    }
    skillsText += "}";
    return {{"level", level},
            {"seeds", seeds},
            {"shotsAllowed", shotsAllowed},
            {"skills", RawJson{skillsText}}};
}

std::string summaryTable(const std::vector<LevelFigures>& levels,
                         const std::vector<std::string>& skills) {
    std::string out = "level  shots";
    for (const std::string& s : skills) out += "  " + s + " win  used  stars";
    out += "\n";
    struct Sum {
        double win = 0, share = 0, stars = 0;
    };
    std::map<std::string, Sum> mean;
    char cell[96];
    for (const LevelFigures& level : levels) {
        snprintf(cell, sizeof cell, "%5d  %5d", level.level, level.shotsAllowed);
        out += cell;
        for (const std::string& s : skills) {
            auto it = level.skills.find(s);
            // A skill with no figures at this level is shown with default ones, and the level
            // still counts in its mean.
            const SkillFigures f = it == level.skills.end() ? SkillFigures{} : it->second;
            // Padding by the name's length less one ends the win rate under the end of "win" in
            // the heading, however long the name is.
            snprintf(cell, sizeof cell, "  %*s%4.0f%%  %3.0f%%  %5.2f", int(s.size()) - 1, "",
                     100 * f.winRate(), 100 * f.shotShare, f.stars);
            out += cell;
            mean[s].win += f.winRate();
            mean[s].share += f.shotShare;
            mean[s].stars += f.stars;
        }
        out += "\n";
    }
    // No levels give the heading line alone; going on would divide by zero.
    if (levels.empty()) return out;
    const double n = static_cast<double>(levels.size());
    out += " mean       ";
    for (const std::string& s : skills) {
        // Each level weighs the same, whatever its number of games: win rates of 90% and 50% make
        // 70%.
        snprintf(cell, sizeof cell, "  %*s%4.0f%%  %3.0f%%  %5.2f", int(s.size()) - 1, "",
                 100 * mean[s].win / n, 100 * mean[s].share / n, mean[s].stars / n);
        out += cell;
    }
    return out + "\n";
}

}  // namespace sim
