// kolbaro-sim play as other tools read it: one JSON object per line with "frame" and "event",
// the keys of each event, a board first and last, the same lines again for the same seed and taps.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TempWritableDir.h"

namespace {

// Standard output of the command, split in lines; status is its exit status (-1: no exit).
std::vector<std::string> run(const std::string& arguments, int* status) {
    // The second argument names the file that takes standard error, so here the engine's messages
    // are thrown away and the tests judge only the exit status and the lines.
    SimRun result = runSim(arguments, "/dev/null");
    *status = result.status;
    return result.lines;
}

// GoogleTest builds a new fixture for each test, so each has its own directory and script, and no
// test can see data another one saved.
class PlayCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a build without the command
        // reports skipped tests instead of failed ones.
        if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
        script = dir.file("taps.txt");
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before the command reads it. The two taps here are the two shots that the
        // counts below rely on.
        std::ofstream(script) << "# two shots\nready\ntap 540 1500\nready\ntap 200 1300\nready\n"
                                 "wait 30\n";
    }
    TempWritableDir dir;
    std::string script;
};

TEST_F(PlayCommandTest, EveryLineIsAnEventWithItsKeys) {
    int status = -1;
    auto lines = run("play --level 1 --seed 4 --quiet --boards --script " + script +
                         " --data-dir " + dir.file("data"),
                     &status);
    ASSERT_EQ(status, 0);
    ASSERT_GE(lines.size(), 4u);
    // An event that is not in this table, such as "lost", only has to carry "frame" and "event".
    const std::vector<std::pair<std::string, std::vector<const char*>>> keys{
        {"load", {"current", "next"}},
        {"fire", {"code", "x", "y", "fromX", "fromY", "stepX"}},
        {"snap", {"code", "x", "y"}},
        {"pop", {"size"}},
        {"fall", {"code"}},
        {"score", {"points"}},
        {"sound", {"file"}},
        {"board", {"bubbles", "movesLeft", "score"}}};
    std::vector<std::string> names;
    for (const std::string& line : lines) {
        rapidjson::Document doc;
        // These are assertions, not expectations: reading members of a document that failed to
        // parse, or a member that is absent, is an error in RapidJSON itself. HasMember therefore
        // also stands before each lookup.
        ASSERT_FALSE(doc.Parse(line.c_str()).HasParseError()) << line;
        ASSERT_TRUE(doc.HasMember("frame") && doc["frame"].IsInt64()) << line;
        ASSERT_TRUE(doc.HasMember("event") && doc["event"].IsString()) << line;
        names.push_back(doc["event"].GetString());
        for (const auto& [event, wanted] : keys) {
            if (names.back() != event) continue;
            for (const char* key : wanted) EXPECT_TRUE(doc.HasMember(key)) << key << " in " << line;
        }
        if (names.back() == "board") {
            for (const auto& b : doc["bubbles"].GetArray())
                for (const char* key : {"x", "y", "code", "w"}) EXPECT_TRUE(b.HasMember(key));
        }
    }
    auto count = [&](const std::string& name) {
        return std::count(names.begin(), names.end(), name);
    };
    EXPECT_EQ(count("fire"), 2);
    // A shot may end as either event, so the sum is fixed by the number of taps while the split
    // depends on the board.
    EXPECT_EQ(count("snap") + count("lost"), 2);
    // Once set up, after each of the two shots (--boards), and last.
    EXPECT_EQ(count("board"), 4);
    EXPECT_EQ(names.back(), "board");
    // Without any "load", find returns the end, which is not less than the place of the first
    // "fire", so a missing event fails here too.
    EXPECT_LT(std::find(names.begin(), names.end(), "load"),
              std::find(names.begin(), names.end(), "fire"));
}

// Each run gets a data directory of its own, so the second cannot start from anything the first
// one saved.
TEST_F(PlayCommandTest, SameSeedAndTapsPrintTheSameLines) {
    int first = -1, second = -1;
    auto a =
        run("play --level 1 --seed 9 --quiet --script " + script + " --data-dir " + dir.file("a"),
            &first);
    auto b =
        run("play --level 1 --seed 9 --quiet --script " + script + " --data-dir " + dir.file("b"),
            &second);
    ASSERT_EQ(first, 0);
    ASSERT_EQ(second, 0);
    EXPECT_EQ(a, b);
}

TEST_F(PlayCommandTest, AutoplayPlaysTheLevelToItsEnd) {
    int status = -1;
    auto lines =
        run("play --level 1 --seed 2 --quiet --autoplay --data-dir " + dir.file("data"), &status);
    ASSERT_EQ(status, 0);
    bool ended = false;
    for (const std::string& line : lines)
        ended = ended || line.find("\"event\": \"end\"") != std::string::npos;
    EXPECT_TRUE(ended);
}

// With --aims each shot the bot fires is followed by an "aim" line, before the next shot, and
// the game is the same one: without the aim lines the stream is the same.
TEST_F(PlayCommandTest, AutoplayWithAimsSaysWhatEachShotWasMeantToDo) {
    int plain = -1, aimed = -1;
    const auto without =
        run("play --level 3 --seed 5 --skill casual --quiet --autoplay --data-dir " + dir.file("a"),
            &plain);
    const auto with =
        run("play --level 3 --seed 5 --skill casual --quiet --autoplay --aims --data-dir " +
                dir.file("b"),
            &aimed);
    ASSERT_EQ(plain, 0);
    ASSERT_EQ(aimed, 0);
    std::vector<std::string> rest;
    int fires = 0, aims = 0;
    // True from a "fire" until its "aim". A second "fire" while it is set means an aim line was
    // left out; an "aim" while it is clear means one too many.
    bool aimOwed = false;
    for (const std::string& text : with) {
        rapidjson::Document line;
        ASSERT_FALSE(line.Parse(text.c_str()).HasParseError()) << text;
        const std::string event = line["event"].GetString();
        if (event == "fire") {
            EXPECT_FALSE(aimOwed) << "a shot without its aim line";
            aimOwed = true;
            ++fires;
        }
        if (event != "aim") {
            rest.push_back(text);
            continue;
        }
        EXPECT_TRUE(aimOwed) << "an aim line without a shot";
        aimOwed = false;
        ++aims;
        for (const char* key : {"found", "degrees", "swap", "meantBounces", "meantPopped",
                                "meantDropped", "meantElectric", "bounces"})
            EXPECT_TRUE(line.HasMember(key)) << key;
        EXPECT_GE(line["bounces"].GetInt(), 0);
    }
    // Without this a stream with no shots would pass, since zero aims equal zero fires.
    EXPECT_GT(fires, 0);
    // This also catches a last shot without its aim line, which the loop misses because no later
    // "fire" follows it.
    EXPECT_EQ(aims, fires);
    EXPECT_EQ(rest, without);
}

TEST_F(PlayCommandTest, ALevelWithoutAFileIsNotPlayed) {
    int status = -1;
    auto lines =
        run("play --level 61 --seed 1 --quiet --autoplay --data-dir " + dir.file("data"), &status);
    // An unplayable level is told in the stream, by the result of its "end" event, and not by the
    // exit status.
    ASSERT_EQ(status, 0);
    std::vector<std::string> ends;
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("\"event\": \"coins\""), std::string::npos) << line;
        EXPECT_EQ(line.find("\"event\": \"submit\""), std::string::npos) << line;
        EXPECT_EQ(line.find("\"event\": \"score\""), std::string::npos) << line;
        if (line.find("\"event\": \"end\"") != std::string::npos) ends.push_back(line);
    }
    // Asserted because the next line reads the first element.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].find("\"result\": \"unplayable\""), std::string::npos) << ends[0];
}

TEST_F(PlayCommandTest, BadScriptLineIsRefused) {
    // Opening the file again empties it, so this line replaces the script from SetUp. The tap has
    // an x but no y.
    std::ofstream(script) << "tap 540\n";
    int status = -1;
    auto lines = run(
        "play --level 1 --quiet --script " + script + " --data-dir " + dir.file("data"), &status);
    EXPECT_NE(status, 0);
    // Not one event may come out, so the script has to be refused before the game prints its first
    // line.
    EXPECT_TRUE(lines.empty());
}

// --quiet: no engine log lines and no banner of the physics library on standard error.
TEST_F(PlayCommandTest, QuietSilencesTheLogAndThePhysicsBanner) {
    const std::string play = "play --level 5 --seed 4 --script " + script;
    const std::string errors = dir.file("errors.txt");
    const std::string loud = runSim(play, errors).errors;
    ASSERT_NE(loud.find("Chipmunk"), std::string::npos)
        << "the check must see the banner without --quiet";
    // The command differs from the loud run only by the flag, and standard error must be wholly
    // empty, not just free of the banner.
    EXPECT_EQ(runSim(play + " --quiet", errors).errors, "");
}

}  // namespace
