// A scripted editor session from end to end, as kolbaro-sim edit runs it: a small level drawn
// from nothing and saved, which the level linter accepts, the simulator plays and the expert bot
// wins; and a session whose save is refused exits with a failure.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "EditorTestFolder.h"
#include "LevelLint.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"

namespace {

// Runs the kolbaro-sim program as a child process on a script of editor commands and judges it by
// the JSON lines it prints and its exit status. runScript gathers both into a Session, which the
// tests then ask for events by name. Each test works in its own temporary assets folder, so a save
// never touches the shipped levels. Where the program is not built, the tests skip themselves.
std::string sim() {
    return std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim";
}

struct Session {
    std::vector<rapidjson::Document> lines;
    // Stays -1 when the program could not be started or did not exit by itself, so neither can
    // pass for the 0 or 1 the tests expect.
    int status = -1;

    // The pointer leads into lines, so it is good only while this Session lives and its lines are
    // not changed. It is null when the event never came.
    const rapidjson::Value* first(const std::string& event) const {
        for (const auto& line : lines)
            if (line.HasMember("event") && event == line["event"].GetString()) return &line;
        return nullptr;
    }
    int count(const std::string& event) const {
        int n = 0;
        for (const auto& line : lines)
            n += line.HasMember("event") && event == line["event"].GetString();
        return n;
    }
};

Session runScript(const std::string& script, const std::string& root) {
    Session session;
    const std::string command = sim() + " edit --quiet --script " + script + " --root " + root;
    // The error stream is dropped, so only standard output reaches the parser.
    FILE* out = popen((command + " 2>/dev/null").c_str(), "r");
    if (!out) return session;
    char buffer[1 << 14];
    // fgets stops at the newline or after 16383 characters, so a line up to that length arrives
    // whole.
    while (fgets(buffer, sizeof buffer, out)) {
        rapidjson::Document line;
        line.Parse(buffer);
        // Output that is not a JSON object is passed over without failing. The move is needed
        // because a rapidjson Document cannot be copied.
        if (!line.HasParseError() && line.IsObject()) session.lines.push_back(std::move(line));
    }
    // pclose waits for the program to end and returns a wait status, not the exit code. An exit
    // with 1 has to be unpacked to 1, and an end by a signal becomes -1.
    const int status = pclose(out);
    session.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return session;
}

TEST(EditorSessionTest, ALevelDrawnFromNothingIsSoundPlayableAndWonByTheExpert) {
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    EditorTestFolder folder;
    const Session session =
        runScript(std::string(KOLBARO_TEST_FIXTURES) + "/editor/small-level.txt", folder.path());
    // Stops here on a failed session, as the files linted further down might not have been
    // written.
    ASSERT_EQ(session.status, 0);
    EXPECT_EQ(session.count("error"), 0);
    const rapidjson::Value* checked = session.first("checked");
    ASSERT_NE(checked, nullptr);
    EXPECT_EQ((*checked)["problems"].GetInt(), 0);
    const rapidjson::Value* estimate = session.first("estimate");
    ASSERT_NE(estimate, nullptr);
    EXPECT_EQ((*estimate)["expertWinRate"].GetDouble(), 1.0);
    ASSERT_NE(session.first("saved"), nullptr);

    // The files as the game reads them: the linter's rules, then the expert bot on three seeds.
    auto* files = engine::FileUtils::getInstance();
    // The search paths belong to a shared instance, so they are kept and put back after linting;
    // otherwise later tests in this process would look in a folder that is gone.
    const std::vector<std::string> paths = files->getSearchPaths();
    // Only the test's folder is searched, so a shipped level 5 cannot be linted in place of the
    // drawn one.
    files->setSearchPaths({folder.path()});
    std::string problems;
    for (const std::string& p : levellint::lintLevel(5)) problems += p + "\n";
    files->setSearchPaths(paths);
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(problems, "");
    std::string lost;
    for (const std::string& p : levellint::expertWins(sim(), {5}, 3, folder.path()))
        lost += p + "\n";
    EXPECT_EQ(lost, "");
}

TEST(EditorSessionTest, ARefusedSaveFailsTheSession) {
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    EditorTestFolder folder;
    // Level 8 must already be in the folder: the script starts a new level 8 without opening that
    // one, and its save is refused for this reason.
    folder.copyShipped(8);
    folder.write("script.txt", "new 8\nrow 0\nsave\n");
    const Session session = runScript(folder.path() + "/script.txt", folder.path());
    EXPECT_EQ(session.status, 1);
    const rapidjson::Value* refused = session.first("refused");
    ASSERT_NE(refused, nullptr);
    EXPECT_NE(std::string((*refused)["message"].GetString()).find("exists and was not opened"),
              std::string::npos);
    EXPECT_EQ(session.first("saved"), nullptr);
}

TEST(EditorSessionTest, ABadLineIsToldAndTheRestStillRuns) {
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    EditorTestFolder folder;
    // The first bubble fails because row 0 ends at column 9, and it leaves nothing to undo. Only
    // the bubble at (0, 1) makes a step, so the first undo succeeds and the second has nothing
    // left.
    folder.write("script.txt", "new 3\nbubble 0 12\nfly away\nbubble 0 1\nundo\nundo\n");
    const Session session = runScript(folder.path() + "/script.txt", folder.path());
    EXPECT_EQ(session.status, 1);
    EXPECT_EQ(session.count("error"), 3);  // no cell (0, 12), no command, nothing more to undo
    // An undo that fails is reported as an error and not as an undo event.
    EXPECT_EQ(session.count("undo"), 1);
}

}  // namespace
