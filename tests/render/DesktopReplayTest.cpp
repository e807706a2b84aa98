// The desktop's replays: a game played through the menus is kept in the data directory's replays/
// folder, the simulator replays it with the hashes it recorded, and kolbaro --replay draws the
// same last frame; only the last 20 games are kept; a bad replay file is refused.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "TempWritableDir.h"
#include "levels/Replay.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 means no normal exit was seen; it matches neither 0 nor 2, the statuses the tests
// expect.
struct Result {
    int status = -1;
    std::string err;
};

// Runs the tool through the shell and waits for it. Standard output is dropped; standard error
// goes to err.txt, which each run in the same directory overwrites, so err holds the messages of
// this run alone. The shell splits args at spaces, so paths in it must have none.
Result runTool(const TempWritableDir& dir, const std::string& tool, const std::string& args) {
    const std::string command = std::string(KOLBARO_BIN_DIR) + "/" + tool + " " + args +
                                " >/dev/null 2>" + dir.file("err.txt");
    Result result;
    const int raw = std::system(command.c_str());
    // std::system gives a wait status, and the exit code in it has a meaning only after a normal
    // exit.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(dir.file("err.txt"));
    std::stringstream text;
    text << in.rdbuf();
    result.err = text.str();
    return result;
}

// An image that can't be loaded counts as different, so a missing screenshot fails the test. Size
// and pixel format are compared first, as the byte comparison relies on both being equal.
bool samePixels(const std::string& a, const std::string& b) {
    SDL_Surface* first = IMG_Load(a.c_str());
    SDL_Surface* second = IMG_Load(b.c_str());
    bool same = first && second && first->w == second->w && first->h == second->h &&
                first->format->format == second->format->format;
    // Goes row by row, because a row may end in padding that is not part of the picture and the
    // two pitches may differ.
    for (int y = 0; same && y < first->h; ++y)
        same = std::memcmp(static_cast<char*>(first->pixels) + y * first->pitch,
                           static_cast<char*>(second->pixels) + y * second->pitch,
                           static_cast<size_t>(first->w) * first->format->BytesPerPixel) == 0;
    if (first) SDL_FreeSurface(first);
    if (second) SDL_FreeSurface(second);
    return same;
}

// The error code overload turns a missing replays folder into an empty list instead of an
// exception; the check that a replayed game isn't recorded relies on it.
std::vector<std::string> replaysIn(const std::string& data) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(data + "/replays", error))
        names.push_back(entry.path().filename().string());
    // Directory order is unspecified. The numbers are padded to six digits, so sorting by name
    // also puts the replays in number order.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(DesktopReplayTest, AGameThroughTheMenusIsKeptAndPlaysBackAlike) {
    TempWritableDir dir;
    // The title menu is up after 10.5 s; the game scene fades in from frame 810.
    std::ofstream(dir.file("flow.txt"))
        << "660 button startbtn\n750 button pot1\n810 button playbtn\n960 tap 540 1000\n"
           "1000 tap 540 1500\n1060 down 300 1400\n1063 move 320 1420\n1066 up 330 1430\n"
           "1130 tap 800 1500\n1200 tap 324 141\n1210 tap 500 1600\n";
    const std::string data = dir.file("data");
    Result played = runTool(dir, "kolbaro",
                            "--headless --quiet --seed 5 --script " + dir.file("flow.txt") +
                                " --frames 1400 --screenshot " + dir.file("played.png") +
                                " --data-dir " + data);
    ASSERT_EQ(played.status, 0) << played.err;
    const std::vector<std::string> kept = replaysIn(data);
    ASSERT_EQ(kept, std::vector<std::string>{"replay-000001.jsonl"});
    const std::string replay = data + "/replays/" + kept[0];

    Result simulated = runTool(dir, "kolbaro-sim", "replay " + replay + " --quiet");
    EXPECT_EQ(simulated.status, 0) << simulated.err;
    // A data directory of its own, so a recording made during playback would not be hidden among
    // the first run's files.
    const std::string replayData = dir.file("replay-data");
    // Unlike the first run, this one is given no seed, script or frame count, so matching pictures
    // show that the replay file is enough to repeat the game.
    Result shown = runTool(dir, "kolbaro",
                           "--headless --quiet --replay " + replay + " --screenshot " +
                               dir.file("replayed.png") + " --data-dir " + replayData);
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_TRUE(samePixels(dir.file("played.png"), dir.file("replayed.png")));
    // A game played back is not recorded again.
    EXPECT_TRUE(replaysIn(replayData).empty());
}

TEST(DesktopReplayTest, OnlyTheLastTwentyGamesAreKept) {
    TempWritableDir dir;
    const std::string data = dir.file("data");
    fs::create_directories(data + "/replays");
    char name[48];
    // Numbers 1 to 25 exist before the run, which adds 26. Keeping 20 leaves 7 to 26, so the first
    // six go. The new number follows the highest one present.
    for (int n = 1; n <= 25; ++n) {
        std::snprintf(name, sizeof name, "replay-%06d.jsonl", n);
        std::ofstream(data + "/replays/" + name) << "{}\n";
    }
    std::ofstream(data + "/replays/notes.txt") << "a player's own file\n";
    Result run = runTool(dir, "kolbaro",
                         "--headless --quiet --level 2 --frames 30 --screenshot " +
                             dir.file("s.png") + " --data-dir " + data);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> kept = replaysIn(data);
    // Files that are not replays are neither counted nor removed; notes.txt sorts first because n
    // comes before r.
    ASSERT_EQ(kept.size(), 21u);  // 20 replays and the player's file
    EXPECT_EQ(kept.front(), "notes.txt");
    EXPECT_EQ(kept[1], "replay-000007.jsonl");
    EXPECT_EQ(kept.back(), "replay-000026.jsonl");
    std::ifstream newest(data + "/replays/replay-000026.jsonl");
    std::string header;
    std::getline(newest, header);
    EXPECT_NE(header.find("\"level\":2"), std::string::npos) << header;
}

TEST(DesktopReplayTest, ABadReplayFileIsRefusedWithOneMessage) {
    TempWritableDir dir;
    std::ofstream(dir.file("old.jsonl")) << "{\"replay\":\"kolbaro\",\"version\":\"0.0-old\"}\n";
    // Deep enough to exhaust the stack of a parser that recurses without a limit; such a crash
    // would not give the expected status 2.
    std::ofstream(dir.file("deep.jsonl")) << std::string(150000, '[') << "\n";
    std::ofstream(dir.file("large.jsonl")) << "{}";
    // Grows the file with zero bytes to one byte over the limit, the smallest size that must be
    // refused.
    fs::resize_file(dir.file("large.jsonl"), Replay::kMaxBytes + 1);
    const std::pair<const char*, const char*> cases[] = {
        {"old.jsonl", "recorded by version 0.0-old"},
        {"deep.jsonl", "nested deeper than"},
        {"large.jsonl", "larger than 32 MB"},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        Result run = runTool(
            dir, "kolbaro",
            "--headless --quiet --replay " + dir.file(file) + " --screenshot " + dir.file("s.png"));
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
        // One newline means one line of message, with nothing else reported after the refusal.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        // No picture means the run stopped before it drew its screenshot.
        EXPECT_FALSE(fs::exists(dir.file("s.png")));
    }
}

}  // namespace
