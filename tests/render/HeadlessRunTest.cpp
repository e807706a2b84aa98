// The kolbaro program run off-screen as CI runs it: no display, no sound card. Screenshots of the
// chosen frames are written as PNG files of the window's size, and bad command lines are refused.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "TempWritableDir.h"

namespace {

// As long as status is -1 the command has not ended with an ordinary exit; out and err hold all it
// printed, so tests can compare them exactly.
struct Result {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened reads as an empty string. PNG files come through unchanged too, as
// POSIX streams translate no line ends.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs kolbaro with the arguments (already quoted) and an environment prefix.
Result kolbaro(const TempWritableDir& dir, const std::string& args, const std::string& env = "") {
    // The environment setting stands before the program name, so the shell applies it to this one
    // run. Saves go to the test's own folder, which runs within one test therefore share, while
    // out.txt and err.txt are overwritten by each run.
    std::string command = env + " " KOLBARO_BIN_DIR "/kolbaro --data-dir " + dir.path() + " " +
                          args + " >" + dir.file("out.txt") + " 2>" + dir.file("err.txt");
    Result result;
    int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(dir.file("out.txt"));
    result.err = readFile(dir.file("err.txt"));
    return result;
}

// The search resumes one character after the last match, so overlapping matches count as well:
// "aa" is found twice in "aaa".
int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The assertion leaves this helper alone, not the calling test; it is there so that a picture that
// failed to load is not dereferenced.
void expectPng(const std::string& path, int width, int height) {
    SDL_Surface* picture = IMG_Load(path.c_str());
    ASSERT_NE(picture, nullptr) << path;
    EXPECT_EQ(picture->w, width);
    EXPECT_EQ(picture->h, height);
    SDL_FreeSurface(picture);
}

TEST(HeadlessRunTest, WithoutAnAudioDeviceTheRunIsSilentWithOneLogLineAndStillScreenshots) {
    TempWritableDir dir;
    // Frame 720: past the splash, the poster and both fades.
    Result run = kolbaro(dir, "--headless --screenshot " + dir.file("menu.png") + "@720",
                         "SDL_AUDIODRIVER=no-such-device");
    EXPECT_EQ(run.status, 0) << run.err;
    // Standard output is compared whole: anything printed besides the path would fail here.
    EXPECT_EQ(run.out, dir.file("menu.png") + "\n");
    EXPECT_EQ(count(run.err, "audio: no audio device"), 1) << run.err;
    expectPng(dir.file("menu.png"), 540, 960);
}

TEST(HeadlessRunTest, SeveralScreenshotPointsAndTheLastFrameForm) {
    TempWritableDir dir;
    // The points are given out of order, 9 before 3, and the third has no frame number, so it
    // falls on the last frame, 12.
    Result run = kolbaro(dir, "--headless --size 270x480 --frames 12 --screenshot " +
                                  dir.file("b.png") + "@9 --screenshot " + dir.file("a.png") +
                                  "@3 --screenshot " + dir.file("last.png"));
    EXPECT_EQ(run.status, 0) << run.err;
    // Written in frame order, each path printed as it is written.
    EXPECT_EQ(run.out,
              dir.file("a.png") + "\n" + dir.file("b.png") + "\n" + dir.file("last.png") + "\n");
    for (const char* name : {"a.png", "b.png", "last.png"}) expectPng(dir.file(name), 270, 480);
}

// A seeded game with scripted shots replays exactly: the same picture, byte for byte.
TEST(HeadlessRunTest, SameSeedAndScriptGiveTheSameScreenshot) {
    TempWritableDir dir;
    // The last shot falls on frame 240, which leaves 60 frames for it to play out before the
    // picture at 300.
    std::ofstream(dir.file("shots.txt")) << "60 tap 400 1500\n150 tap 700 1500\n240 tap 200 1400\n";
    std::string pictures[2];
    for (int run = 0; run < 2; ++run) {
        std::string file = dir.file("game" + std::to_string(run) + ".png");
        Result result = kolbaro(dir, "--headless --level 1 --seed 9 --script " +
                                         dir.file("shots.txt") + " --screenshot " + file + "@300");
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, file + "\n");  // the paths alone, whatever the libraries print
        pictures[run] = readFile(file);
    }
    // Two files that could not be read would both be empty and so compare equal; this rules that
    // out.
    EXPECT_FALSE(pictures[0].empty());
    // Compared inside EXPECT_TRUE so that a failure does not print the bytes of both PNG files.
    EXPECT_TRUE(pictures[0] == pictures[1]);
}

TEST(HeadlessRunTest, BadCommandLinesAreRefusedWithAMessage) {
    struct Case {
        const char* args;
        const char* message;
    };
    // Each row breaks one rule, and its message is a fragment that must appear in the error
    // output. The limits are tried just outside: frame 0, and level 61 where 60 is the last. A
    // picture at frame 9 is refused because the run ends at 5.
    const Case cases[] = {
        {"--headless", "--frames"},
        {"--headless --screenshot x.png@0", "FILE@FRAME"},
        {"--headless --screenshot x.png@ten", "FILE@FRAME"},
        {"--headless --frames 5 --screenshot x.png@9", "after the last frame"},
        {"--headless --frames five", "whole number"},
        {"--headless --frames 5 --size 540", "WxH"},
        {"--screenshot x.png", "--headless"},
        {"--headless --frames 5 --script /nonexistent/script.txt", "cannot be read"},
        {"--bogus", "unknown option"},
        {"--headless --frames 5 --level 61", "1 to 60"},
    };
    TempWritableDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result run = kolbaro(dir, c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST(HeadlessRunTest, ScriptStepsAreCheckedLineByLine) {
    TempWritableDir dir;
    struct Case {
        const char* script;
        int status;
        const char* message;
    };
    // An empty message matches any output, since searching for an empty string succeeds at
    // position 0; for the first row the status alone decides. The third row has its fault on the
    // second line, which shows that the reported line number is counted and not fixed at 1.
    const Case cases[] = {
        {"# comments and blank lines\n\n5 tap 540 960\n6 key back\n7 button startbtn\n", 0, ""},
        {"5 tap 540\n", 2, "script.txt:1: bad step"},
        {"5 tap 1 2\n6 key menu\n", 2, "script.txt:2: bad step"},
        {"tap 1 2\n", 2, "script.txt:1: a step starts with its frame number"},
        {"5 wave 1 2\n", 2, "bad step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the program starts. Opening it also empties the previous case's script.
        std::ofstream(dir.file("script.txt")) << c.script;
        Result run = kolbaro(dir, "--headless --frames 8 --script " + dir.file("script.txt"));
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

}  // namespace

namespace {

// Runs a command line as it stands, its standard error kept.
Result runCommand(const TempWritableDir& dir, const std::string& command) {
    // Unlike kolbaro(), this adds no --data-dir, which is what the tests below need: one leaves it
    // out, the other passes its own.
    Result result;
    int raw =
        std::system((command + " >" + dir.file("out.txt") + " 2>" + dir.file("err.txt")).c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = readFile(dir.file("out.txt"));
    result.err = readFile(dir.file("err.txt"));
    return result;
}

// Runs that name no data folder save in a temporary folder and remove it at exit.
TEST(HeadlessRunTest, RunsWithoutADataFolderLeaveNothingBehind) {
    TempWritableDir dir;
    // TMPDIR points to an empty folder of the test's own, so whatever a run leaves behind can be
    // seen. The captured output goes one level up and does not disturb the check.
    const std::string temporary = dir.file("tmp");
    std::filesystem::create_directories(temporary);
    const std::string commands[] = {
        "TMPDIR=" + temporary + " " KOLBARO_BIN_DIR "/kolbaro --headless --frames 700",
        "TMPDIR=" + temporary + " " KOLBARO_BIN_DIR "/kolbaro-sim boot --frames 700",
    };
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        Result run = runCommand(dir, command);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(std::filesystem::is_empty(temporary));
    }
}

// A data folder that cannot be made: the game runs, says so once, and saves nothing.
TEST(HeadlessRunTest, AnUnwritableDataFolderIsSaidOnceAndTheGameRuns) {
    TempWritableDir dir;
    // A plain file stands where a parent folder would have to be. Making a folder below it fails
    // whatever the user's rights, so the test also holds when run as root.
    std::ofstream(dir.file("file")) << "in the way";
    const std::string folder = dir.file("file") + "/kolbaro";
    Result run = runCommand(dir, KOLBARO_BIN_DIR "/kolbaro --headless --frames 700 --data-dir " +
                                     folder + " --profile-server http://127.0.0.1:9/");
    EXPECT_EQ(run.status, 0) << run.err;
    // Exactly one message is expected over all 700 frames, however often the game tries to save.
    EXPECT_EQ(count(run.err, "cannot be written"), 1) << run.err;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
