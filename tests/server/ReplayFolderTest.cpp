// Each verification plays its replay in a private folder under TMPDIR, with the player's data
// folder inside it, and the server removes that folder with everything in it however the play
// ended, by itself: nothing of it hangs on the PATH the server was started with.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ServerTestSupport.h"
#include "server/ReplayVerifier.h"

namespace {

namespace fs = std::filesystem;

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const std::string& value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedVariable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// A stand-in for kolbaro-sim: "replay FILE --data-dir DIR --quiet" runs body with DIR as $4.
std::string writePlayer(const std::string& folder, const std::string& body) {
    const std::string path = folder + "/player.sh";
    std::ofstream(path) << "#!/bin/sh\nPATH=/usr/bin:/bin\nset -e\n" << body << "\n";
    chmod(path.c_str(), 0700);
    return path;
}

// The names in folder, each followed by a space.
std::string listing(const std::string& folder) {
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder))
        names += entry.path().filename().string() + " ";
    return names;
}

TEST(ReplayFolder, IsGoneAfterEveryVerificationWithWhatThePlayerLeftInIt) {
    const std::string end = "echo '{\"event\": \"end\", \"score\": 100, \"result\": \"win\"}'";
    const struct {
        const char* name;
        std::string body;
        int timeoutSeconds;
        bool verified;
        const char* reason;
    } cases[] = {
        {"a data folder left empty", end, 20, true, ""},
        {"files nested three folders deep",
         "mkdir -p \"$4/a/b/c\"; for d in \"$4\" \"$4/a\" \"$4/a/b\" \"$4/a/b/c\"; do "
         "echo x > \"$d/file\"; done; " +
             end,
         20, true, ""},
        {"a link to a folder outside", "ln -s \"$OUTSIDE\" \"$4/outside\"; " + end, 20, true, ""},
        {"a player that fails after writing",
         "mkdir -p \"$4/x/y\"; echo x > \"$4/x/y/file\"; exit 3", 20, false, "cannot be played"},
        {"a player stopped at its time limit",
         "mkdir -p \"$4/x/y\"; echo x > \"$4/x/y/file\"; sleep 30", 1, false, "too long"},
    };
    servertest::TempFolder work;
    const std::string temp = work.path() + "/tmp";
    const std::string outside = work.path() + "/outside";
    const std::string noTools = work.path() + "/no-tools";
    for (const std::string& folder : {temp, outside, noTools}) fs::create_directory(folder);
    std::ofstream(outside + "/kept") << "the player's link must not lead the removal here";
    const std::string replay = "{\"replay\":\"kolbaro\",\"level\":2,\"seed\":1}\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server::ReplayVerifier verifier(writePlayer(work.path(), c.body), c.timeoutSeconds, 1);
        server::ReplayVerdict verdict;
        {
            ScopedVariable tmpdir("TMPDIR", temp);
            ScopedVariable link("OUTSIDE", outside);
            ScopedVariable path("PATH", noTools);
            verdict = verifier.verify(2, 100, replay);
        }
        EXPECT_EQ(verdict.verified, c.verified) << verdict.reason;
        EXPECT_NE(verdict.reason.find(c.reason), std::string::npos) << verdict.reason;
        EXPECT_EQ(listing(temp), "");
        // The next case starts from an empty folder whatever this one left.
        fs::remove_all(temp);
        fs::create_directory(temp);
        EXPECT_TRUE(fs::exists(outside + "/kept"));
    }
}

}  // namespace
