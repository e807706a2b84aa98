// "kolbaro-sim difficulty" as a tool reads it: the outcome of one game from its event lines, a
// "level" line per level with the figures of each skill, the plot, and refused command lines.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TempWritableDir.h"
#include "hosts/sim/DifficultyReport.h"

namespace {

using sim::GameOutcome;

// Standard output of the command, split in lines; status is its exit status (-1: no exit).
std::vector<std::string> run(const std::string& arguments, int* status) {
    // Error output goes to /dev/null, so the caller gets only the event lines and the exit status.
    SimRun result = runSim(arguments, "/dev/null");
    *status = result.status;
    return result.lines;
}

// Works on hand-written event text, so it needs no simulator binary and can hold sequences that a
// real game seldom gives.
TEST(DifficultyTest, TheOutcomeOfAGameComesFromItsEventLines) {
    struct Case {
        const char* name;
        std::string lines;
        bool played, won;
        int shots, score, stars, shotsLeft;
    };
    const std::string fire = "{\"frame\": 9, \"event\": \"fire\", \"code\": 1}\n";
    // In the first case two fire lines give 2 shots, the later board line raises the score from
    // 900 to 2100, endFrame 70 gives two stars and movesLeft gives 7 shots left. In the second,
    // endFrame 120 gives three stars, and without movesLeft the shots left stay 0. Only an end
    // line makes a game count as played, so a board or fire line alone does not.
    const Case cases[] = {
        {"a win with two stars and the end bonus on the last board",
         fire + fire +
             "{\"frame\": 80, \"event\": \"end\", \"result\": \"victory\", \"movesLeft\": 7, "
             "\"score\": 900}\n"
             "{\"frame\": 90, \"event\": \"stars\", \"frame\": 70, \"endFrame\": 70}\n"
             "{\"frame\": 91, \"event\": \"board\", \"score\": 2100}\n",
         true, true, 2, 2100, 2, 7},
        {"three stars past frame 70",
         fire + "{\"frame\": 80, \"event\": \"end\", \"result\": \"victory\", \"score\": 9}\n"
                "{\"frame\": 90, \"event\": \"stars\", \"endFrame\": 120}\n",
         true, true, 1, 9, 3, 0},
        {"a lost game has no stars",
         fire + fire + fire +
             "{\"frame\": 80, \"event\": \"end\", \"result\": \"gameOver\", \"score\": 40}\n",
         true, false, 3, 40, 0, 0},
        {"a board before the end is not the final score",
         fire + "{\"frame\": 1, \"event\": \"board\", \"score\": 700}\n", false, false, 1, 0, 0, 0},
        {"no end line: the game was not played out", fire + fire, false, false, 2, 0, 0, 0},
        {"lines that are no JSON are skipped",
         "Initializing cpSpace\n{\"event\": \"end\", \"result\": \"victory\", \"score\": 5}\n",
         true, true, 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const GameOutcome game = GameOutcome::fromEvents(c.lines);
        EXPECT_EQ(game.played, c.played);
        EXPECT_EQ(game.won, c.won);
        EXPECT_EQ(game.shots, c.shots);
        EXPECT_EQ(game.score, c.score);
        EXPECT_EQ(game.stars, c.stars);
        EXPECT_EQ(game.shotsLeft, c.shotsLeft);
    }
}

// Two games go in, one won with 10 of 20 shots and one default outcome that was never played. Both
// count in games, but the win rate is 1 of 1 and the shot share 10 / 20 = 0.5, so a failed run
// does not pull the averages down.
TEST(DifficultyTest, AFailedGameCountsApartAndNeverAsAWin) {
    sim::LevelFigures level;
    level.shotsAllowed = 20;
    GameOutcome won;
    won.played = won.won = true;
    won.shots = 10;
    level.add("casual", won);
    level.add("casual", GameOutcome{});
    // Called after the last game is added and before the figures are read.
    level.finish();
    const sim::SkillFigures& f = level.skills["casual"];
    EXPECT_EQ(f.games, 2);
    EXPECT_EQ(f.failed, 1);
    EXPECT_DOUBLE_EQ(f.winRate(), 1.0);
    EXPECT_DOUBLE_EQ(f.shotShare, 0.5);
}

TEST(DifficultyTest, ALevelLinePerLevelWithEachSkillAndAPlot) {
    // Tests that start the command are skipped when the binary has not been built, while those on
    // plain event text still run.
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    TempWritableDir dir;
    const std::string plot = dir.file("curve.png");
    int status = -1;
    auto lines = run("difficulty --levels 1-2 --seeds 2 --jobs 2 --quiet --plot " + plot, &status);
    EXPECT_EQ(status, 0);
    // Without --games the command prints level lines only, so two levels give two lines.
    ASSERT_EQ(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        rapidjson::Document line;
        line.Parse(lines[i].c_str());
        // RapidJSON asserts on member access to a value that is not an object, so a bad line has
        // to stop the test before its fields are read.
        ASSERT_FALSE(line.HasParseError());
        EXPECT_STREQ(line["event"].GetString(), "level");
        EXPECT_TRUE(line.HasMember("frame"));
        // Lines come in level order even though two jobs share the work.
        EXPECT_EQ(line["level"].GetInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(line["seeds"].GetInt(), 2);
        EXPECT_GT(line["shotsAllowed"].GetInt(), 0);
        // No --skill is given, so these are the two default series. Two seeds with one player each
        // make the 2 games expected of both.
        for (const char* skill : {"expert", "casual"}) {
            const auto& f = line["skills"][skill];
            EXPECT_EQ(f["games"].GetInt(), 2) << skill;
            EXPECT_EQ(f["failed"].GetInt(), 0) << skill;
            EXPECT_GE(f["winRate"].GetDouble(), 0.0);
            EXPECT_LE(f["winRate"].GetDouble(), 1.0);
            EXPECT_GT(f["shotsUsed"].GetDouble(), 0.0);
        }
    }
    std::ifstream png(plot, std::ios::binary);
    // Filled with zeros, so a plot that is missing or cut short fails the comparison instead of
    // reading stray memory.
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with one non-text byte and then these three letters, hence the offset of
    // 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST(DifficultyTest, TheSameSeedsGiveTheSameReport) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    int first = -1, second = -1;
    const std::string args = "difficulty --levels 3 --seeds 2 --quiet --games";
    // Compares whole lines in their order, game lines included, so neither the figures nor the
    // sequence may depend on how many workers ran.
    EXPECT_EQ(run(args + " --jobs 1", &first), run(args + " --jobs 3", &second));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
}

TEST(DifficultyTest, EveryGameEndsAsInAProcessOfItsOwn) {
    // The command's workers are forked one after another from one process: a game that saw
    // anything of the games before it would end otherwise than when played alone.
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    int status = -1;
    const auto lines =
        run("difficulty --levels 1,9,14 --seeds 2 --jobs 1 --quiet --games", &status);
    ASSERT_EQ(status, 0);
    int games = 0;
    for (const std::string& text : lines) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        ASSERT_FALSE(line.HasParseError()) << text;
        // Level lines are mixed in with the game lines and have no single game to replay.
        if (std::string(line["event"].GetString()) != "game") continue;
        ++games;
        SCOPED_TRACE(text);
        const SimRun alone =
            runSim("play --autoplay --quiet --level " + std::to_string(line["level"].GetInt()) +
                       " --seed " + std::to_string(line["seed"].GetInt()) + " --skill " +
                       line["skill"].GetString(),
                   "/dev/null");
        // fromEvents takes one text with a line per event, so the split output is joined again.
        std::string events;
        for (const std::string& l : alone.lines) events += l + "\n";
        const GameOutcome game = GameOutcome::fromEvents(events);
        // A replay that did not finish would give an outcome of mostly zeros, so it is ruled out
        // before the fields are compared.
        ASSERT_TRUE(game.played);
        EXPECT_EQ(line["won"].GetBool(), game.won);
        EXPECT_EQ(line["shots"].GetInt(), game.shots);
        EXPECT_EQ(line["shotsLeft"].GetInt(), game.shotsLeft);
        EXPECT_EQ(line["score"].GetInt(), game.score);
        EXPECT_EQ(line["stars"].GetInt(), game.stars);
    }
    // 3 levels, 2 seeds and the 2 default skills make 12 games. The count also fails when no game
    // line came at all, which the loop alone would let pass.
    EXPECT_EQ(games, 3 * 2 * 2);
}

TEST(DifficultyTest, ASeedRangePlaysThoseSeedsOnly) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    struct Case {
        const char* seeds;
        std::vector<int> played;
    };
    // A single number is a count starting at seed 1, so "2" plays 1 and 2, while a range names its
    // seeds with both ends included, so "7-7" plays seed 7 alone.
    for (const Case& c :
         {Case{"1003-1005", {1003, 1004, 1005}}, Case{"7-7", {7}}, Case{"2", {1, 2}}}) {
        SCOPED_TRACE(c.seeds);
        int status = -1;
        const auto lines = run(std::string("difficulty --levels 2 --skill expert --quiet --games "
                                           "--seeds ") +
                                   c.seeds,
                               &status);
        ASSERT_EQ(status, 0);
        std::vector<int> played;
        for (const std::string& text : lines) {
            rapidjson::Document line;
            line.Parse(text.c_str());
            ASSERT_FALSE(line.HasParseError()) << text;
            if (std::string(line["event"].GetString()) == "game")
                played.push_back(line["seed"].GetInt());
            else
                EXPECT_EQ(line["seeds"].GetInt(), static_cast<int>(c.played.size()));
        }
        EXPECT_EQ(played, c.played);
    }
}

TEST(DifficultyTest, TheClockOfAGameIsItsTicksBeforeTheEnd) {
    const std::string tick = "{\"frame\": 60, \"event\": \"tick\", \"seconds\": 9}\n";
    const std::string end =
        "{\"frame\": 80, \"event\": \"end\", \"result\": \"victory\", \"movesLeft\": 1, "
        "\"score\": 10}\n";
    struct Case {
        std::string lines;
        int clock;
    };
    // Each tick line before the end adds one, whatever its "seconds" field says. In the last case
    // one tick precedes the end and two follow it, so the clock is 1.
    for (const Case& c :
         {Case{end, 0}, Case{tick + tick + tick + end, 3}, Case{tick + end + tick + tick, 1}}) {
        SCOPED_TRACE(c.lines);
        EXPECT_EQ(GameOutcome::fromEvents(c.lines).clock, c.clock);
    }
}

// The counts in their order, to compare at once.
std::vector<int> countsOf(const sim::AimCounts& a) {
    // The cases fill AimCounts by position, so their numbers have to follow the order of its
    // declaration. As plain vectors both sides can be compared in one step, and a failure prints
    // all the numbers.
    return {a.shots,      a.banked,        a.banked3,        a.meantBanks,      a.meantPops,
            a.missedPops, a.meantBankPops, a.missedBankPops, a.meantDirectPops, a.missedDirectPops};
}

// "play --aims" lines: each shot aimed, whether its flight banked, and whether a shot aimed to
// pop popped (a "pop" line before the next shot, or before the end of the lines).
TEST(DifficultyTest, TheAimsOfAGameComeFromItsAimAndPopLines) {
    const std::string fire = "{\"frame\": 9, \"event\": \"fire\", \"code\": 1}\n";
    const std::string pop = "{\"frame\": 20, \"event\": \"pop\", \"size\": 3}\n";
    // Gives a fire line followed by its aim line, as one shot. The arguments are the bubbles meant
    // to pop, the bounces meant and the bounces flown, which is not the order of the fields in the
    // text.
    auto aim = [&fire](int meantPopped, int meantBounces, int bounces, bool found = true) {
        return fire +
               "{\"frame\": 9, \"event\": \"aim\", \"found\": " + (found ? "true" : "false") +
               ", \"meantBounces\": " + std::to_string(meantBounces) +
               ", \"meantPopped\": " + std::to_string(meantPopped) +
               ", \"bounces\": " + std::to_string(bounces) + "}\n";
    };
    struct Case {
        const char* name;
        std::string lines;
        sim::AimCounts counts;  // shots, banked, banked3, meantBanks, then the pops
    };
    // In the third case the first shot is aimed to pop 3 by one bounce, but the next fire line
    // comes before any pop, so it counts as a missed pop and a missed bank pop. The pop that
    // follows belongs to the second shot, which meant none. Banked shots are taken from the
    // bounces flown and meant banks from the aim, so the second case has 1 banked and 0 meant.
    const Case cases[] = {
        {"a direct pop that pops", aim(3, 0, 0) + pop, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
        {"a direct pop that misses, then a shot meant to pop nothing",
         aim(4, 0, 0) + aim(0, 0, 1),
         {2, 1, 0, 0, 1, 1, 0, 0, 1, 1}},
        {"a bank pop that misses and pops on the next shot",
         aim(3, 1, 1) + aim(0, 0, 0) + pop,
         {2, 1, 0, 1, 1, 1, 1, 1, 0, 0}},
        {"three bounces", aim(5, 2, 3) + pop, {1, 1, 1, 1, 1, 0, 1, 0, 0, 0}},
        {"a shot the bot found no aim for is not counted",
         aim(3, 0, 0, false),
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"the last pop before the end counts",
         aim(3, 0, 0) + pop + "{\"frame\": 80, \"event\": \"end\", \"result\": \"victory\"}\n",
         {1, 0, 0, 0, 1, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countsOf(GameOutcome::fromEvents(c.lines).aims), countsOf(c.counts));
    }
}

// --aims: an "aims" line per series. The expert is exact: it never misses a pop it aims at.
TEST(DifficultyTest, AimsAreReportedPerSeries) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    int status = -1;
    const auto lines =
        run("difficulty --levels 2 --seeds 3 --skill expert,casual --aims --quiet", &status);
    ASSERT_EQ(status, 0);
    std::map<std::string, int> aimedPops;
    for (const std::string& text : lines) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        ASSERT_FALSE(line.HasParseError()) << text;
        if (std::string(line["event"].GetString()) != "aims") continue;
        const std::string skill = line["skill"].GetString();
        EXPECT_GT(line["shots"].GetInt(), 0) << skill;
        // Kept by skill, so the size check after the loop shows that both skills had an aims line.
        aimedPops[skill] = line["meantPops"].GetInt();
        // A pop is aimed either off a wall or directly, so the two kinds have to add up to the
        // total.
        EXPECT_EQ(line["bankPops"].GetInt() + line["directPops"].GetInt(),
                  line["meantPops"].GetInt());
        if (skill == "expert") {
            EXPECT_EQ(line["missed"].GetDouble(), 0.0);
        }
    }
    EXPECT_EQ(aimedPops.size(), 2u);
    // Having no misses proves nothing if the expert never aimed at a pop, so at least one is
    // required.
    EXPECT_GT(aimedPops["expert"], 0);
}

TEST(DifficultyTest, EachSkillAndTheValidationSeedsAreSeriesOfTheirOwn) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    int status = -1;
    // Two skills, each with the main and the validation seeds, make four series. A skill may also
    // be given as a number, and a validation series is named by its skill, an @ and the seed
    // range.
    const auto lines = run(
        "difficulty --levels 2 --seeds 2 --validation 1001-1003 --skill expert,2.5 --games --quiet",
        &status);
    ASSERT_EQ(status, 0);
    std::map<std::string, std::vector<int>> seeds;
    for (const std::string& text : lines) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        ASSERT_FALSE(line.HasParseError()) << text;
        if (std::string(line["event"].GetString()) == "game") {
            // The "skill" field of a game line holds the full series name, so validation games are
            // collected apart from the main ones.
            seeds[line["skill"].GetString()].push_back(line["seed"].GetInt());
            continue;
        }
        // The level line holds all four series side by side, with 2 games for the main seeds 1 and
        // 2 and 3 games for 1001 to 1003.
        for (const auto& [name, games] : std::map<std::string, int>{
                 {"expert", 2}, {"2.5", 2}, {"expert@1001-1003", 3}, {"2.5@1001-1003", 3}}) {
            ASSERT_TRUE(line["skills"].HasMember(name.c_str())) << name;
            EXPECT_EQ(line["skills"][name.c_str()]["games"].GetInt(), games) << name;
        }
    }
    const std::map<std::string, std::vector<int>> expected = {
        {"expert", {1, 2}},
        {"2.5", {1, 2}},
        {"expert@1001-1003", {1001, 1002, 1003}},
        {"2.5@1001-1003", {1001, 1002, 1003}}};
    // The vectors keep the order of the lines, so each series has to report its seeds in rising
    // order.
    EXPECT_EQ(seeds, expected);
}

TEST(DifficultyTest, EveryBoardOfACasualSeriesIsPlayedByEachOfItsPlayers) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    int status = -1;
    const auto lines = run("difficulty --levels 2 --seeds 2 --players 3 --games --quiet", &status);
    ASSERT_EQ(status, 0);
    std::map<std::string, std::vector<std::pair<int, int>>> games;  // seed and player by skill
    for (const std::string& text : lines) {
        rapidjson::Document line;
        line.Parse(text.c_str());
        ASSERT_FALSE(line.HasParseError()) << text;
        if (std::string(line["event"].GetString()) != "game") {
            // --players multiplies the casual series only: 2 seeds by 3 players make 6 games,
            // while the expert stays at one game per seed.
            EXPECT_EQ(line["skills"]["casual"]["games"].GetInt(), 6);
            EXPECT_EQ(line["skills"]["expert"]["games"].GetInt(), 2);
            continue;
        }
        games[line["skill"].GetString()].emplace_back(line["seed"].GetInt(),
                                                      line["player"].GetInt());
        // Replaying only the last player costs one extra process per seed. Expert games have
        // player 0 only, so what passes here is casual, as the fixed --skill below expects.
        if (line["player"].GetInt() != 2) continue;
        // A later player's game is the one "play --player" plays alone.
        const SimRun alone = runSim("play --autoplay --quiet --level 2 --skill casual --seed " +
                                        std::to_string(line["seed"].GetInt()) + " --player 2",
                                    "/dev/null");
        std::string events;
        for (const std::string& l : alone.lines) events += l + "\n";
        const GameOutcome game = GameOutcome::fromEvents(events);
        EXPECT_EQ(line["shots"].GetInt(), game.shots);
        EXPECT_EQ(line["score"].GetInt(), game.score);
    }
    using Games = std::vector<std::pair<int, int>>;
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(games["expert"], (Games{{1, 0}, {2, 0}}));
    // Players count from 0, and all players of one seed come before the next seed.
    EXPECT_EQ(games["casual"], (Games{{1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}));
}

TEST(DifficultyTest, BadCommandLinesAreRefused) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    // The list covers ranges that are reversed, open or out of bounds, numbers that are zero, too
    // large or not numbers, skills that are unknown, repeated or empty, and an asset folder that
    // does not exist. Level 61 is one past the last level.
    for (const char* args :
         {"--levels 0-3", "--levels 5-2", "--levels 61", "--levels x", "--seeds 0", "--jobs 0",
          "--seeds 6-5", "--seeds 0-3", "--seeds 3-", "--seeds 1-20000", "--seeds x",
          "--skill expert,pro", "--skill expert,expert", "--skill ,", "--validation 3-1",
          "--players 0", "--players 65", "--skill pro", "--levels 1 --assets /nowhere"}) {
        SCOPED_TRACE(args);
        int status = -1;
        // A refused command prints nothing on standard output, so a tool reading it cannot take
        // part of a report for a whole one. Exit status 2 tells it apart from a completed run,
        // which gives 0.
        EXPECT_TRUE(run(std::string("difficulty --quiet ") + args, &status).empty());
        EXPECT_EQ(status, 2);
    }
}

}  // namespace
