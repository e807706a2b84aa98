// The level linter over the shipped levels (every one sound, and won by the expert bot on three
// seeds) and over fixtures that each break one rule, caught with a message naming the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "LevelLint.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "game/LevelData.h"

namespace {

// Levels are numbered from 1, so the loops over them run from 1 to 60 inclusive.
constexpr int kLevels = 60;
const std::string kFixtures = std::string(KOLBARO_TEST_FIXTURES) + "/levellint";

std::string sim() {
    return std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim";
}

// Comparing this text with an empty string makes a failing test print each problem in full instead
// of only a count.
std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += line + "\n";
    return all;
}

TEST(LevelLintTest, EveryShippedLevelIsSound) {
    for (int level = 1; level <= kLevels; ++level)
        EXPECT_EQ(joined(levellint::lintLevel(level)), "");
    engine::AutoreleasePool::getInstance()->clear();
}

// tools/levelgen/stars.py sets them from the bots' scores; a level file written without them
// (by the level generator) would fall back to the cut-offs of every level.
TEST(LevelLintTest, EveryShippedLevelHasItsOwnStarTargets) {
    for (int level = 1; level <= kLevels; ++level) {
        const std::string text = engine::FileUtils::getInstance()->getStringFromFile(
            "json/Level" + std::to_string(level) + ".json");
        EXPECT_NE(text.find("\"star_targets\""), std::string::npos)
            << "level " << level << ": run tools/levelgen/stars.py";
    }
}

TEST(LevelLintTest, EveryShippedLevelHasALayoutOfItsOwn) {
    std::vector<int> all;
    for (int level = 1; level <= kLevels; ++level) {
        all.push_back(level);
        EXPECT_FALSE(levellint::layoutOf(level).empty()) << "level " << level;
    }
    EXPECT_EQ(joined(levellint::sharedLayouts(all)), "");
}

// Each level says its goal and what is new on it, in English and in Russian.
TEST(LevelLintTest, EveryShippedLevelIsDescribedInEnglishAndRussian) {
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::RefPtr<LevelData> data = LevelData::create(level);
        const std::string english = data->getDescriptionIn("en");
        const std::string russian = data->getDescriptionIn("ru");
        EXPECT_FALSE(english.empty());
        EXPECT_NE(russian, english) << "no Russian description";
        // Cyrillic letters are two bytes in UTF-8, the first 0xD0 or 0xD1.
        EXPECT_NE(russian.find('\xD0'), std::string::npos) << russian;
    }
    engine::AutoreleasePool::getInstance()->clear();
}

TEST(LevelLintTest, TheExpertBotWinsEveryShippedLevelOnThreeSeeds) {
    // The simulator is a program of its own; where it has not been built, the test is skipped
    // instead of failing.
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    std::vector<int> all;
    for (int level = 1; level <= kLevels; ++level) all.push_back(level);
    // The empty last argument leaves out the assets option, so the simulator plays the game's own
    // files.
    EXPECT_EQ(joined(levellint::expertWins(sim(), all, 3, "")), "");
}

// Reads the fixture levels instead of the game's.
class LevelLintFixtureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        searchPaths_ = files->getSearchPaths();
        // The new list names the fixture folder alone, because the fixtures use the same level
        // numbers as the shipped levels.
        files->setSearchPaths({kFixtures});
    }
    void TearDown() override {
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
        engine::AutoreleasePool::getInstance()->clear();
    }
    std::vector<std::string> searchPaths_;
};

TEST_F(LevelLintFixtureTest, EachBrokenLevelIsCaughtWithWhatIsWrong) {
    struct Case {
        int level;
        const char* problem;  // a part of the one message the level gets
    };
    const Case cases[] = {
        {2, "board scene \"levels/missing.csb\" does not exist"},
        {3, "has no placeholder \"bubble_29\""},
        {4, "anchor 10 (118, 1794) is on no bubble"},
        {5, "electric point 1 (540, 1000) is on no bubble"},
        {6, "12 colours, not 1 to 10"},
        {7, "121 shots, not 2 to 120"},
        {8, "loading logs \"LevelData: json/Level8.json: \"isContainElectric\""},
        {9, "its \"level_id\" is 3"},
        {11, "a timer of 60 s on game type 1"},
        {12, "fruit 1 has code 30, not 21 to 25"},
        {13, "holds \"decoration\", which the level does not count"},
        {14, "a timer of 0 s on game type 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const std::vector<std::string> problems = levellint::lintLevel(c.level);
        ASSERT_FALSE(problems.empty());
        const std::string named = "level " + std::to_string(c.level) + ": ";
        bool found = false;
        for (const std::string& p : problems) {
            EXPECT_EQ(p.rfind(named, 0), 0u) << p;
            found = found || p.find(c.problem) != std::string::npos;
        }
        EXPECT_TRUE(found) << joined(problems);
    }
}

TEST_F(LevelLintFixtureTest, LevelsThatShareALayoutAreNamed) {
    struct Case {
        std::vector<int> levels;
        std::string shared;
    };
    const Case cases[] = {
        {{1, 15}, ""},
        {{1, 4}, "levels 1 and 4 share one layout\n"},  // the same scene file
        {{15, 16}, "levels 15 and 16 share one layout, mirrored\n"},
        {{15, 2, 16}, "levels 15 and 16 share one layout, mirrored\n"},  // 2 has no scene
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.levels));
        EXPECT_EQ(joined(levellint::sharedLayouts(c.levels)), c.shared);
    }
    EXPECT_TRUE(levellint::layoutOf(2).empty());
    EXPECT_EQ(levellint::layoutOf(15).size(), 7u);
}

TEST_F(LevelLintFixtureTest, TheSoundFixtureAndTheUnwinnableOneLintClean) {
    EXPECT_EQ(joined(levellint::lintLevel(1)), "");
    // No file check finds fault with level 10; only playing it shows the trouble, as the next test
    // does.
    EXPECT_EQ(joined(levellint::lintLevel(10)), "");  // two shots is a legal level file
}

TEST_F(LevelLintFixtureTest, AnUnwinnableLevelIsCaughtByTheExpertBot) {
    if (!std::filesystem::exists(sim())) GTEST_SKIP() << "no " << sim();
    // The simulator runs in its own process and does not see the search paths set in SetUp(), so
    // the fixture folder is passed along. The exact text proves that level 1 adds no line: it was
    // reported, won 3 of 3, and the run ended with status 0.
    EXPECT_EQ(joined(levellint::expertWins(sim(), {1, 10}, 3, kFixtures)),
              "level 10: the expert bot won 0 of 3 games\n");
}

}  // namespace
