// Whole games through kolbaro-sim play: level 1 won by a script, with its record completed and its
// best score and the coins saved in the data directory; the power-up buttons, the ticks of a
// timed level and the first scroll of a tall one as event lines.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempWritableDir.h"
#include "economy/StoreEngine.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Config.h"
#include "engine/platform/FileUtils.h"
#include "game/LevelData.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/Level.h"
#include "platform/levels/LevelProgress.h"
#include "platform/levels/Score.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"

namespace {

std::string sim() {
    return std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim";
}

std::vector<rapidjson::Document> events(const std::string& arguments, const std::string& name) {
    std::vector<rapidjson::Document> found;
    FILE* out = popen((sim() + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!out) return found;
    char buffer[1 << 16];
    while (fgets(buffer, sizeof buffer, out)) {
        rapidjson::Document line;
        line.Parse(buffer);
        if (!line.IsObject() || !line.HasMember("event")) continue;
        if (name == line["event"].GetString()) found.push_back(std::move(line));
    }
    pclose(out);
    return found;
}

class WholeGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    }
    std::string script(const std::string& text) {
        const std::string file = dir.file("script.txt");
        std::ofstream(file) << text;
        return file;
    }
    std::string common() const { return "--seed 1 --quiet --data-dir " + dir.path(); }
    TempWritableDir dir;
};

TEST_F(WholeGameTest, LevelOneWonByScriptIsRecordedWithItsBestScoreAndItsCoins) {
    const std::string play = "play --level 1 --script " + std::string(KOLBARO_TEST_FIXTURES) +
                             "/board/win-level1.txt " + common();
    const auto ends = events(play, "end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_STREQ(ends[0]["result"].GetString(), "victory");
    const int score = ends[0]["score"].GetInt();
    ASSERT_GT(score, 0);

    // What the run left in its data directory, read as the next start would.
    engine::FileUtils::getInstance()->setWritablePath(dir.path());
    LevelManager::destroyInstance();
    progression::LevelProgress::destroyInstance();
    progression::LevelProgress::getInstance()->initialize(VorlixLevelAssets::createInitialWorld());
    progression::Level* record = LevelManager::getInstance()->getLevel(1);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->isCompleted());
    EXPECT_EQ(static_cast<int>(record->getSingleScore()->getRecord()), score);
    LevelManager::destroyInstance();
    progression::LevelProgress::destroyInstance();

    ASSERT_TRUE(
        store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret")));
    ASSERT_TRUE(
        store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}));
    EXPECT_EQ(StoreEngine::getInstance()->getItem("coins"), score / 2);
    store::StoreController::shutdown();
    store::StoreCore::reset();
    engine::AutoreleasePool::getInstance()->clear();  // the world and the catalogue made here
}

TEST_F(WholeGameTest, PressesLoadOnePowerUpTicksShowTheSecondsAndTheFirstScrollIsPrinted) {
    // Level 14 is timed; two presses with two rainbows load one, which is then fired.
    const std::string press =
        script("ready\npress rainbow\npress rainbow\ntap 540 1500\nready\nwait 130\n");
    const std::string timed = "play --level 14 --rainbow 2 --script " + press + " " + common();
    const auto fired = events(timed, "fire");
    ASSERT_GE(fired.size(), 1u);
    EXPECT_EQ(fired[0]["code"].GetInt(), 11);
    const auto ticks = events(timed, "tick");
    ASSERT_GE(ticks.size(), 2u);
    const int timer = LevelData::create(14)->getTimer();
    ASSERT_GT(timer, 2);
    EXPECT_EQ(ticks[0]["seconds"].GetInt(), timer);
    EXPECT_EQ(ticks[1]["seconds"].GetInt(), timer - 1);
    engine::AutoreleasePool::getInstance()->clear();

    // Level 60's board is taller than the screen: it starts scrolled up, showing its lowest 10.
    const int rows = LevelData::create(60)->getRows();
    engine::AutoreleasePool::getInstance()->clear();  // the level file just read
    ASSERT_GT(rows, 15);
    const auto scrolls = events("play --level 60 " + common(), "scroll");
    ASSERT_GE(scrolls.size(), 1u);
    EXPECT_EQ(scrolls[0]["rows"].GetInt(), rows - 10);
}

TEST_F(WholeGameTest, APressOfAnotherButtonIsRefused) {
    const auto loads =
        events("play --level 1 --script " + script("press cake\n") + " " + common(), "load");
    EXPECT_TRUE(loads.empty()) << "a bad script line stops the run before the board is built";
}

}  // namespace
