/*
 * Decides whether an uploaded replay backs the score claimed for it. verify() is the way in: it
 * checks the replay's header, waits for a free slot and hands over to play(), which writes the
 * replay to a private folder, runs the simulator on it and reads the final score from its output
 * file. A refusal is a ReplayVerdict with a reason and verified left false; an exit status of 0
 * and an equal score are both needed to set it true. Calls share the count of running games, which
 * mutex_ guards only while it is read or changed, not while a game plays.
 */
#include "server/ReplayVerifier.h"

#include <fcntl.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/JsonReader.h"

extern char** environ;

namespace server {

namespace {

// A private temporary folder, removed with everything in it.
struct TempFolder {
    std::string path;
    TempFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/kolbaro-verify-XXXXXX";
        // mkdtemp writes the chosen name over the X's, so it needs a writable array ending in a
        // zero byte. When it fails, path stays empty: play() reads that as a failure and the
        // destructor has nothing to remove.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) path = buffer.data();
    }
    ~TempFolder() {
        if (path.empty()) return;
        // Whatever the player left in its data folder goes too; a link in it is removed, never
        // followed.
        std::error_code error;
        // This overload reports through the error code; an exception leaving a destructor would
        // end the program.
        std::filesystem::remove_all(path, error);
        if (error)
            engine::log("kolbaro-server: cannot remove the replay folder %s: %s", path.c_str(),
                        error.message().c_str());
    }
};

// A stream that could not open the file keeps its fail bit through the write, so the one test at
// the end covers the open as well.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}

// The score of the replayed game's "end" line on the simulator's output; -1 when none.
long long endScore(const std::string& path, std::string* result) {
    std::ifstream file(path);
    std::string line;
    long long score = -1;
    while (std::getline(file, line)) {
        // A plain text search spares the JSON parser lines that cannot be the end event; a line
        // that merely contains the word must still pass the checks below.
        if (line.find("\"end\"") == std::string::npos) continue;
        rapidjson::Document doc;
        if (!engine::JsonReader::parse(line, doc) || !doc.IsObject()) continue;
        auto event = doc.FindMember("event");
        auto value = doc.FindMember("score");
        auto outcome = doc.FindMember("result");
        if (event == doc.MemberEnd() || !event->value.IsString() ||
            std::string(event->value.GetString()) != "end" || value == doc.MemberEnd() ||
            !value->value.IsInt64())
            continue;
        // The loop goes on after a match, so the last end line counts: scores of 300 and then 450
        // give 450.
        score = value->value.GetInt64();
        if (outcome != doc.MemberEnd() && outcome->value.IsString())
            *result = outcome->value.GetString();
    }
    return score;
}

}  // namespace

// A parallel of 0 or less becomes 1; otherwise the wait in verify() could not end, as running_ <
// parallel_ would be false even with no game running.
ReplayVerifier::ReplayVerifier(std::string simulator, int timeoutSeconds, int parallel)
    : simulator_(std::move(simulator)),
      timeoutSeconds_(timeoutSeconds),
      parallel_(parallel < 1 ? 1 : parallel) {}

bool ReplayVerifier::headerFits(const std::string& replay, int level, std::string* reason) {
    // Without a newline, find gives npos and the whole text is taken as the header.
    const std::string first = replay.substr(0, replay.find('\n'));
    rapidjson::Document header;
    // A player's upload: nested as deep as it likes, it must not reach the parser's recursion.
    if (!engine::JsonReader::parse(first, header) || !header.IsObject()) {
        *reason = "the replay's first line is not a JSON header";
        return false;
    }
    auto kind = header.FindMember("replay");
    auto number = header.FindMember("level");
    if (kind == header.MemberEnd() || !kind->value.IsString() ||
        std::string(kind->value.GetString()) != "kolbaro" || number == header.MemberEnd() ||
        !number->value.IsInt() || number->value.GetInt() != level) {
        *reason = "the replay is not one of this level";
        return false;
    }
    // A host may give a game more shots or another clock: such a game is not the level's.
    for (const char* key : {"moves", "timer"}) {
        // An absent member passes and so does the integer 0; "moves":5 is refused, and so is
        // "timer":"0", since the type is tested before the value.
        auto member = header.FindMember(key);
        if (member != header.MemberEnd() &&
            !(member->value.IsInt() && member->value.GetInt() == 0)) {
            *reason = std::string("the replay changes the level's ") + key;
            return false;
        }
    }
    return true;
}

ReplayVerdict ReplayVerifier::verify(int level, long long claimedScore, const std::string& replay) {
    ReplayVerdict verdict;
    if (!enabled()) {
        verdict.reason = "replay verification is off";
        return verdict;
    }
    if (!headerFits(replay, level, &verdict.reason)) return verdict;
    std::unique_lock<std::mutex> lock(mutex_);
    // With parallel_ at 2 and two games running, a third caller sleeps here until one of them
    // brings running_ down to 1.
    turn_.wait(lock, [this] { return running_ < parallel_; });
    ++running_;
    // The lock must be off while the game plays: held across play(), it would let only one game
    // run at a time, whatever parallel_ says.
    lock.unlock();
    verdict = play(level, claimedScore, replay);
    lock.lock();
    --running_;
    turn_.notify_one();
    return verdict;
}

ReplayVerdict ReplayVerifier::play(int, long long claimedScore, const std::string& replay) {
    ReplayVerdict verdict;
    // Destroyed on each way out of this method, after the wait for a started child, so the files
    // last as long as the child needs them.
    TempFolder folder;
    if (folder.path.empty() || !writeFile(folder.path + "/replay.jsonl", replay)) {
        verdict.reason = "no room to play the replay";
        return verdict;
    }
    const std::string replayPath = folder.path + "/replay.jsonl";
    const std::string outPath = folder.path + "/out.jsonl";
    const std::string errPath = folder.path + "/err.txt";
    const std::string dataPath = folder.path + "/data";
    mkdir(dataPath.c_str(), 0700);

    // These actions apply in the child. Its output goes to files rather than pipes because the
    // parent only polls for the exit: a child that filled an unread pipe would block until the
    // deadline.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Group 0 makes the child the leader of a new process group whose id is its pid. The timeout
    // below relies on this to signal the whole group with kill(-pid) without touching the server's
    // own group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    const char* argv[] = {
        simulator_.c_str(), "replay", replayPath.c_str(), "--data-dir", dataPath.c_str(),
        "--quiet",          nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, simulator_.c_str(), &actions, &attributes,
                                    const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        verdict.reason = "the replay player cannot be started";
        return verdict;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds_);
    int status = 0;
    for (;;) {
        // WNOHANG returns 0 while the child runs. The exit is tested before the deadline, so a
        // game that has finished counts even if this loop wakes late.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            // A killed child must still be waited for, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            verdict.reason = "the replay took too long to play";
            return verdict;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // WEXITSTATUS means something only after WIFEXITED, hence the order. Status 1 has a reason of
    // its own; other statuses and death by a signal share the second one.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        verdict.reason = WIFEXITED(status) && WEXITSTATUS(status) == 1
                             ? "the replay departs from the game it recorded"
                             : "the replay cannot be played";
        return verdict;
    }
    std::string result;
    verdict.replayedScore = endScore(outPath, &result);
    // Tested before the claim is compared, as a negative value here stands for a missing end line
    // and not for a score.
    if (verdict.replayedScore < 0) {
        verdict.reason = "the replayed game never ended";
    } else if (verdict.replayedScore != claimedScore) {
        verdict.reason = "the replayed game scores " + std::to_string(verdict.replayedScore);
    } else {
        verdict.verified = true;
    }
    return verdict;
}

}  // namespace server
