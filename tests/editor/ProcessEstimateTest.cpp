// The desktop's difficulty runner against the real simulator: a pause stops the simulator and
// every worker of its process group until resume, after which the run ends with all its games;
// a run started paused starts stopped; a paused run can still be stopped.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "hosts/editor/LevelFiles.h"
#include "hosts/editor/ProcessEstimate.h"

namespace {

std::string sim() {
    return std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim";
}

editor::LevelDocument shippedLevel(int level) {
    editor::LevelDocument doc;
    editor::LevelFiles(KOLBARO_SOURCE_ASSETS).open(level, &doc, nullptr);
    return doc;
}

// The states (as /proc shows them: R, S, T...) of the processes of a group.
std::string groupStates(pid_t group) {
    std::string states;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // A process may end while it is read: the stream (not its buffer) turns that error into
        // a failed read.
        std::ifstream in(entry.path() / "stat");
        std::string text;
        if (!std::getline(in, text)) continue;
        const size_t end = text.rfind(')');  // after the program's name, which may hold spaces
        if (end == std::string::npos) continue;
        std::istringstream fields(text.substr(end + 1));
        char state = 0;
        long parent = 0, processGroup = 0;
        if (fields >> state >> parent >> processGroup && processGroup == group) states += state;
    }
    return states;
}

bool allStopped(const std::string& states) {
    return !states.empty() && states.find_first_not_of('T') == std::string::npos;
}

// Until the condition holds, or a bound far above any wait it needs (not a measure of time).
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 4000; ++i) {
        if (condition()) return true;
        usleep(5000);
    }
    return condition();
}

constexpr int kSeeds = 12;

TEST(ProcessEstimateTest, APauseStopsTheWholeSimulatorUntilResumeThenTheRunEndsWithEveryGame) {
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    editor::ProcessEstimate estimate(sim(), kSeeds, 2);
    ASSERT_TRUE(estimate.start(shippedLevel(12))) << estimate.error();
    estimate.pause();
    const pid_t group = estimate.process();
    ASSERT_GT(group, 0);
    EXPECT_TRUE(eventually([&] { return allStopped(groupStates(group)); })) << groupStates(group);
    estimate.poll();
    EXPECT_TRUE(estimate.running());
    EXPECT_TRUE(estimate.paused());
    EXPECT_FALSE(estimate.done());

    estimate.resume();
    EXPECT_FALSE(estimate.paused());
    EXPECT_TRUE(eventually([&] {
        const std::string states = groupStates(group);
        return states.empty() || states.find('T') == std::string::npos;
    })) << groupStates(group);
    estimate.wait();
    ASSERT_TRUE(estimate.done()) << estimate.error();
    EXPECT_EQ(estimate.expert().games, kSeeds);
    EXPECT_EQ(estimate.casual().games, kSeeds);
    EXPECT_DOUBLE_EQ(estimate.progress(), 1.0);
}

TEST(ProcessEstimateTest, ARunStartedWhilePausedStartsStoppedAndCanBeStopped) {
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    editor::ProcessEstimate estimate(sim(), kSeeds, 2);
    estimate.pause();
    ASSERT_TRUE(estimate.start(shippedLevel(12))) << estimate.error();
    const pid_t group = estimate.process();
    EXPECT_TRUE(eventually([&] { return allStopped(groupStates(group)); })) << groupStates(group);
    // A stopped group takes no SIGTERM until it goes on: the stop must not wait for ever.
    estimate.cancel();
    EXPECT_FALSE(estimate.running());
    EXPECT_FALSE(estimate.done());
    // Gone: none left, or only the dead that wait for their parent to read them (Z).
    EXPECT_TRUE(eventually([&] {
        return groupStates(group).find_first_not_of('Z') == std::string::npos;
    })) << groupStates(group);
}

}  // namespace
