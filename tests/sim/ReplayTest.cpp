// Replays through kolbaro-sim: a recorded game played back prints the same event stream and shows
// the same board hashes, for games with power-ups, a bought or declined continue, a swap and a
// clock; a broken replay file, or one of another version or an unknown level, is refused.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TempWritableDir.h"
#include "levels/Replay.h"

namespace {

// Scripts, recordings, data directories and error files of a test all live in its own temporary
// directory.
class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    }
    // Returns the path so that a call can stand inside a command line. The file is closed before
    // the return, and a second call with the same name replaces the earlier content.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name)) << text;
        return dir.file(name);
    }
    TempWritableDir dir;
};

struct RecordedGame {
    const char* name;
    const char* options;  // of play, besides the script and the record
    const char* script;
    // Spelled as Replay::kindName gives them, since the test compares the two as text.
    std::vector<const char*> inputs;  // input kinds the replay file must hold
};

// The scripts are fitted to their options. In the first game five taps come before "buy", two of
// them after a power-up press, which leaves three plain shots for --moves 3; in the second, two
// taps use up --moves 2 before "decline". The third has no swap command: its tap at 324 141 is the
// one that must be recorded as a swap.
const RecordedGame kRecordedGames[] = {
    {"power-ups and a bought continue",
     "--level 2 --seed 3 --moves 3 --coins 6000 --rainbow 1 --bomb 1",
     "ready\npress rainbow\ntap 540 1500\nready\npress bomb\ntap 300 1400\nready\n"
     "tap 540 1500\nready\ntap 800 1400\nready\ntap 200 1300\nready\nbuy\nready\n"
     "tap 540 1500\nready\ntap 700 1600\nready\ntap 400 1600\nready\ntap 540 1500\nready\n"
     "tap 900 1300\nready\nwait 60\n",
     {"press", "buy", "tap"}},
    {"a declined continue",
     "--level 4 --seed 5 --moves 2 --coins 5000",
     "ready\ntap 540 1500\nready\ntap 250 1500\nready\ndecline\nwait 30\n",
     {"decline", "tap"}},
    {"a timed level with a swap",
     "--level 14 --seed 2",
     "ready\ntap 324 141\ntap 540 1500\nready\ntap 200 1400\nready\ntap 880 1450\nready\n"
     "wait 400\ntap 540 1600\nready\n",
     {"swap", "tap"}},
};

// Finds events by their text, with the space after the colon that the event stream prints, and
// keeps them in stream order, so the index of a board tells which shot it follows.
std::vector<std::string> eventsNamed(const std::vector<std::string>& lines,
                                     const std::string& event) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find("\"event\": \"" + event + "\"") != std::string::npos) found.push_back(line);
    return found;
}

TEST_F(ReplayTest, ARecordedGamePlaysBackAsItWasPlayed) {
    for (const RecordedGame& game : kRecordedGames) {
        SCOPED_TRACE(game.name);
        const std::string script = write("script.txt", game.script);
        const std::string replay = dir.file("game.jsonl");
        // Playing and replaying use separate data directories, so the replay has to get everything
        // it needs from the recording and not from what the first run saved.
        SimRun played =
            runSim(std::string("play ") + game.options + " --boards --quiet --script " + script +
                       " --record " + replay + " --data-dir " + dir.file("played"),
                   dir.file("played.err"));
        ASSERT_EQ(played.status, 0) << played.errors;
        SimRun replayed =
            runSim("replay " + replay + " --boards --quiet --data-dir " + dir.file("replayed"),
                   dir.file("replayed.err"));
        ASSERT_EQ(replayed.status, 0) << replayed.errors;
        // Both runs print with --boards, so this compares the board after every shot as well as
        // the events between them.
        EXPECT_EQ(replayed.lines, played.lines);

        Replay file;
        std::string error;
        ASSERT_TRUE(file.load(replay, &error)) << error;
        // Equal streams alone would not show that an input was recorded under the right kind, so
        // the file is loaded and searched for each kind. The left side is made a std::string to
        // compare characters and not pointers.
        for (const char* kind : game.inputs) {
            bool found = false;
            for (const ReplayInput& input : file.inputs)
                found = found || std::string(Replay::kindName(input.kind)) == kind;
            EXPECT_TRUE(found) << "no " << kind << " input in the replay file";
        }
        // Every resolved shot's board is in the stream (--boards) and its hash in the file.
        const std::vector<std::string> boards = eventsNamed(played.lines, "board");
        // The stream has one board more at each end than the file has hashes: three resolved shots
        // give three checks and five boards, and check 0 belongs to board 1. The assertion also
        // keeps the index below within range.
        ASSERT_EQ(file.checks.size() + 2, boards.size());
        for (size_t i = 0; i < file.checks.size(); ++i)
            EXPECT_NE(boards[i + 1].find("\"hash\": \"" + file.checks[i].hash + "\""),
                      std::string::npos)
                << boards[i + 1];
    }
}

TEST_F(ReplayTest, TheGamesReallyHaveWhatTheyAreNamedFor) {
    // The table above only shows its point if the games end as planned.
    const std::vector<std::pair<const RecordedGame*, std::vector<const char*>>> wanted{
        {&kRecordedGames[0], {"\"result\": \"noMoreBubbles\"", "\"code\": 11", "\"code\": 12"}},
        {&kRecordedGames[1], {"\"result\": \"noMoreBubbles\""}},
        {&kRecordedGames[2], {"\"event\": \"tick\"", "\"event\": \"swap\""}}};
    for (const auto& [game, texts] : wanted) {
        SCOPED_TRACE(game->name);
        SimRun played =
            runSim(std::string("play ") + game->options + " --quiet --script " +
                       write("script.txt", game->script) + " --data-dir " + dir.file("data"),
                   dir.file("err"));
        ASSERT_EQ(played.status, 0);
        // The lines are joined so that each wanted text may turn up anywhere in the game; neither
        // its place nor how often it appears matters.
        std::string all;
        for (const std::string& line : played.lines) all += line + "\n";
        for (const char* text : texts) EXPECT_NE(all.find(text), std::string::npos) << text;
    }
}

TEST_F(ReplayTest, AReplayThatLeavesItsRecordingIsReported) {
    SimRun played =
        runSim("play --level 2 --seed 3 --quiet --script " +
                   write("s.txt", "ready\ntap 540 1500\nready\ntap 300 1400\nready\n") +
                   " --record " + dir.file("game.jsonl") + " --data-dir " + dir.file("a"),
               dir.file("a.err"));
    ASSERT_EQ(played.status, 0);
    // The same inputs on another seed: other colours, other hashes.
    std::ifstream in(dir.file("game.jsonl"));
    std::stringstream text;
    text << in.rdbuf();
    std::string changed = text.str();
    // The replay file is written without a space after the colon, unlike the event stream. The
    // searched text is 8 characters long, the count the replacement below takes out.
    const size_t seed = changed.find("\"seed\":3");
    ASSERT_NE(seed, std::string::npos);
    changed.replace(seed, 8, "\"seed\":4");
    SimRun replayed =
        runSim("replay " + write("changed.jsonl", changed) + " --quiet --data-dir " + dir.file("b"),
               dir.file("b.err"));
    // Status 1 means that the file was accepted but the game went another way; a file that is
    // refused outright ends with status 2, as the tests below expect.
    EXPECT_EQ(replayed.status, 1);
    EXPECT_NE(replayed.errors.find("departs from its recording"), std::string::npos)
        << replayed.errors;
}

// The fixture's name serves twice: to find the file among the fixtures and to name the copy that
// is written for the command.
struct RefusedFile {
    const char* fixture;
    const char* message;  // a part of the one line that refuses it
};

const RefusedFile kRefusedFiles[] = {
    {"cut-off.jsonl", "line 3: not a JSON object"},
    {"other-version.jsonl", "recorded by version 0.0-old"},
    {"unknown-level.jsonl", "level 61 is unknown"},
    {"event-stream.jsonl", "not a replay file"},
    {"unknown-input.jsonl", "unknown input kick"},
    {"backwards.jsonl", "frames go backwards"},
    {"far-frame.jsonl", "line 2: no frame"},
    {"empty.jsonl", "not a replay file"},
    {"huge-point.jsonl", "line 2: no point"},
    {"huge-finger.jsonl", "line 2: no point"},
    {"far-point.jsonl", "line 2: no point"},
    {"late-clock.jsonl", "the header's clock is not a time"},
    {"huge-clock.jsonl", "line 1: not a JSON object (Number too big"},
};

TEST_F(ReplayTest, ABadReplayFileIsRefusedWithOneMessage) {
    for (const RefusedFile& refused : kRefusedFiles) {
        SCOPED_TRACE(refused.fixture);
        std::ifstream in(std::string(KOLBARO_TEST_FIXTURES) + "/replay/" + refused.fixture);
        // Without this a fixture that is not found would read as empty text, and an empty file is
        // refused as "not a replay file", so some rows would pass for the wrong reason.
        ASSERT_TRUE(in);
        std::stringstream text;
        text << in.rdbuf();
        // A copy is edited, so the fixture itself stays as it is. Each marker is 9 characters
        // long, and the loop ends when none is left; a fixture without one goes through unchanged.
        std::string content = text.str();
        // The fixtures name the running version where they are not about the version.
        for (size_t at; (at = content.find("@VERSION@")) != std::string::npos;)
            content.replace(at, 9, Replay::kVersion);
        SimRun run =
            runSim("replay " + write(refused.fixture, content) + " --data-dir " + dir.file("data"),
                   dir.file("err"));
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errors.find(refused.message), std::string::npos) << run.errors;
        // Exactly one newline means one whole line of message, with no engine log or second
        // complaint around it.
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
    // A path with no file behind it gets the same status as a bad file but a message of its own.
    SimRun missing = runSim("replay " + dir.file("none.jsonl"), dir.file("err"));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.errors.find("cannot be read"), std::string::npos) << missing.errors;
}

// A header the parser accepts, so that whatever a test appends after it is the only thing that can
// be refused.
std::string header() {
    Replay game;
    game.level = 2;
    game.seed = 3;
    return game.headerLine() + "\n";
}

// Files too large to keep as fixtures: made here, each refused with one line.
TEST_F(ReplayTest, AFileTooDeepOrTooLargeIsRefusedWithOneMessage) {
    const std::string deep = dir.file("deep.jsonl");
    // 150000 arrays opened inside one another: a parser that calls itself for each level could run
    // out of stack here, so the depth has to be limited before that happens.
    std::ofstream(deep) << header() << std::string(150000, '[') << "\n";
    // One byte past the limit, mostly a hole: refused before it is parsed.
    const std::string large = dir.file("large.jsonl");
    std::ofstream(large) << header();
    // Growing a file this way fills it with zero bytes, so the size passes the limit without 32 MB
    // being written out by the test.
    std::filesystem::resize_file(large, Replay::kMaxBytes + 1);
    const std::pair<std::string, const char*> cases[] = {
        {deep, "line 2: not a JSON object (nested deeper than"},
        {large, "larger than 32 MB"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        SimRun run = runSim("replay " + file + " --data-dir " + dir.file("data"), dir.file("err"));
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.lines.empty());
        EXPECT_NE(run.errors.find(message), std::string::npos) << run.errors;
        EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    }
}

// Every double and float the file holds reads back bit for bit: game times as the engine keeps
// them and as arbitrary bit patterns in the range of times, coordinates as floats.
TEST(ReplayFile, EveryNumberReadsBackAsItWasWritten) {
    // A fixed seed makes every run try the same numbers, so a failure can be repeated.
    std::mt19937_64 bits(25);
    auto anyDouble = [&bits] {
        // Draws again until the pattern is a time in range. Infinity is too large, and NaN fails
        // every comparison, so both are turned away here. Random exponents spread evenly, so about
        // half of the draws are kept and the loop ends quickly.
        for (;;) {
            double value;
            const uint64_t pattern = bits() & ~(1ULL << 63);  // times are not negative
            // Copying the bytes is the defined way to read an integer's bits as a double; a
            // pointer cast would break the aliasing rules.
            std::memcpy(&value, &pattern, sizeof value);
            if (value <= 1e9) return value;  // a time of up to 31 years, subnormals too
        }
    };
    std::uniform_real_distribution<double> gameTime(0, 100000);
    std::uniform_real_distribution<float> coordinate(-2000, 4000);
    for (int i = 0; i < 20000; ++i) {
        Replay written;
        written.level = 2;
        // The two kinds of number trade places on each round, so both header fields meet ordinary
        // game times as well as odd bit patterns.
        written.built = i % 2 ? anyDouble() : gameTime(bits);
        written.clock = i % 2 ? gameTime(bits) : anyDouble();
        ReplayInput tap;
        tap.frame = i;
        tap.x = coordinate(bits);
        tap.y = coordinate(bits);
        const std::string text = written.headerLine() + "\n" + Replay::inputLine(tap) + "\n";
        Replay read;
        std::string error;
        ASSERT_TRUE(read.parse(text, "round-trip", &error)) << error;
        // Exact equality on purpose: a replayed time that is off in its last bit could already
        // lead the game another way.
        ASSERT_EQ(read.built, written.built) << text;
        ASSERT_EQ(read.clock, written.clock) << text;
        ASSERT_EQ(read.inputs.size(), 1u);
        ASSERT_EQ(read.inputs[0].x, tap.x) << text;
        ASSERT_EQ(read.inputs[0].y, tap.y) << text;
    }
}

// The count limits, on the limit: a file of as many inputs and hashes as allowed loads; one
// more of either is refused.
TEST(ReplayFile, InputsAndHashesAreBoundedOnTheLimit) {
    std::string text = header();
    // All entries share frame 1, which is allowed: only a frame lower than the one before counts
    // as going backwards.
    for (size_t i = 0; i < Replay::kMaxInputs; ++i) text += "{\"frame\":1,\"input\":\"menu\"}\n";
    for (size_t i = 0; i < Replay::kMaxChecks; ++i)
        text += "{\"frame\":1,\"hash\":\"0123456789abcdef\"}\n";
    Replay replay;
    std::string error;
    ASSERT_TRUE(replay.parse(text, "full", &error)) << error;
    EXPECT_EQ(replay.inputs.size(), Replay::kMaxInputs);
    EXPECT_EQ(replay.checks.size(), Replay::kMaxChecks);
    const std::pair<const char*, std::string> oneMore[] = {
        {"{\"frame\":1,\"input\":\"menu\"}\n",
         "more than " + std::to_string(Replay::kMaxInputs) + " inputs"},
        {"{\"frame\":1,\"hash\":\"0123456789abcdef\"}\n",
         "more than " + std::to_string(Replay::kMaxChecks) + " hashes"},
    };
    // The text already holds the full number of both, so one added line takes just one count over
    // its limit, and the message must name that one.
    for (const auto& [line, message] : oneMore) {
        EXPECT_FALSE(replay.parse(text + line, "over", &error));
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(ReplayFile, TheSizeIsBoundedOnTheLimit) {
    std::string text = header();
    // Spaces fill the text up to exactly the limit, so size is the only thing being tried;
    // trailing blanks must not count as a broken entry.
    text.resize(Replay::kMaxBytes, ' ');
    Replay replay;
    std::string error;
    EXPECT_TRUE(replay.parse(text, "full", &error)) << error;
    // One byte more is enough to be refused, so the limit itself is the largest size allowed.
    text += ' ';
    EXPECT_FALSE(replay.parse(text, "over", &error));
    EXPECT_NE(error.find("larger than 32 MB"), std::string::npos) << error;
}

}  // namespace
