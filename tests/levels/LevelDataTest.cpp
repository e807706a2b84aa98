/*
 * Loads numbered fixture files through LevelData::create and compares what the getters return with
 * the values expected of each fixture. File lookup is shared engine state, so the fixture class
 * points the search paths at the test folder before a test and puts the old ones back afterwards.
 * Tests that look for a message open a LogCapture before the call that should log it. Together the
 * cases fix the loader's policy: an unusable file yields defaults throughout, while a bad value in
 * a usable file falls back on its own.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/platform/FileUtils.h"
#include "game/LevelData.h"

using engine::Vec2;

namespace {

// Reads the level files of tests/fixtures/leveldata/json/ instead of the game's.
class LevelDataTest : public ::testing::Test {
  protected:
    // The paths live in the FileUtils singleton, so the old list is saved before it is replaced;
    // otherwise later tests in the same process would look in the fixture folder.
    void SetUp() override {
        auto* files = engine::FileUtils::getInstance();
        searchPaths_ = files->getSearchPaths();
        files->setSearchPaths({std::string(KOLBARO_TEST_FIXTURES) + "/leveldata"});
    }
    void TearDown() override {
        engine::AutoreleasePool::getInstance()->clear();
        engine::FileUtils::getInstance()->setSearchPaths(searchPaths_);
    }

    static engine::RefPtr<LevelData> load(int level) { return LevelData::create(level); }

    // Star targets are compared with a default-constructed StarTargets because their default is a
    // set of cut-offs, not zero like the counts.
    static void expectDefaults(const LevelData& d) {
        EXPECT_EQ(d.getLevelID(), 0);
        EXPECT_EQ(d.getGameType(), 0);
        EXPECT_EQ(d.getTimer(), 0);
        EXPECT_EQ(d.getRows(), 0);
        EXPECT_EQ(d.getMoves(), 0);
        EXPECT_EQ(d.getNoOfColors(), 0);
        EXPECT_EQ(d.getBubbleSize(), 0);
        EXPECT_EQ(d.getFruitSize(), 0);
        EXPECT_EQ(d.getBaseSize(), 0);
        EXPECT_EQ(d.getElectricSize(), 0);
        EXPECT_FALSE(d.getContainsFruit());
        EXPECT_FALSE(d.getContainsElectric());
        EXPECT_EQ(d.getFileName(), "");
        EXPECT_EQ(d.getDescription(), "");
        EXPECT_EQ(d.getStarTargets(), StarTargets());
    }

  private:
    std::vector<std::string> searchPaths_;
};

TEST_F(LevelDataTest, ReadsEveryKeyOfAWellFormedFile) {
    auto d = load(1);
    EXPECT_EQ(d->getLevelID(), 1);
    EXPECT_EQ(d->getGameType(), 2);
    EXPECT_EQ(d->getFileName(), "levels/level1.csb");
    EXPECT_EQ(d->getDescription(), "Drop the fruit.");
    EXPECT_EQ(d->getRows(), 6);
    EXPECT_EQ(d->getTimer(), 45);
    EXPECT_TRUE(d->getContainsFruit());
    EXPECT_TRUE(d->getContainsElectric());
    EXPECT_EQ(d->getBubbleSize(), 40);
    EXPECT_EQ(d->getFruitSize(), 2);
    EXPECT_EQ(d->getNoOfColors(), 4);
    EXPECT_EQ(d->getMoves(), 30);
    ASSERT_EQ(d->getBaseSize(), 2);
    EXPECT_EQ(d->getBaseVec(0), Vec2(21.f, 0.f));
    EXPECT_EQ(d->getBaseVec(1), Vec2(5.f, -3.f));
    ASSERT_EQ(d->getElectricSize(), 1);
    EXPECT_EQ(d->getElectricVec(0), Vec2(258.f, 1551.f));
}

TEST_F(LevelDataTest, TheDescriptionComesInTheDevicesLanguageOrInEnglish) {
    struct Case {
        int level;
        const char* language;
        const char* description;
    };
    const Case cases[] = {
        {1, "ru", "Урони фрукт."},
        {1, "en", "Drop the fruit."},
        {1, "de", "Drop the fruit."},
        {1, "", "Drop the fruit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.language);
        EXPECT_EQ(load(c.level)->getDescriptionIn(c.language), c.description);
    }
    // A level with no Russian text shows its English one to a Russian device.
    auto english = load(1);
    english->setRussianDescription("");
    EXPECT_EQ(english->getDescriptionIn("ru"), "Drop the fruit.");
}

// Files whose every setting must stay at its default, each with the reason the log gives.
TEST_F(LevelDataTest, UnreadableFilesGiveTheDefaults) {
    struct Case {
        int level;
        const char* fault;
        const char* logged;
    };
    // Levels 4 and 8 give the same message: a top-level array has no keys, so it counts as lacking
    // its id. Level 10 shows that comments are refused, as strict JSON demands.
    const Case cases[] = {
        {2, "empty file", "missing or empty"},
        {3, "trailing comma", "not valid JSON"},
        {4, "no level_id", "no \"level_id\""},
        {8, "top level is an array", "no \"level_id\""},
        {10, "comment in the file", "not valid JSON"},
        {99, "no such file", "missing or empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // A new capture for each case keeps a message about one file from satisfying the check for
        // the next.
        engine::LogCapture log;
        auto d = load(c.level);
        expectDefaults(*d);
        EXPECT_TRUE(log.contains(c.logged));
        EXPECT_TRUE(log.contains("json/Level" + std::to_string(c.level) + ".json"));
    }
}

TEST_F(LevelDataTest, KeepsTheFirstTenPointsOfALongerList) {
    engine::LogCapture log;
    auto d = load(5);
    ASSERT_EQ(d->getBaseSize(), LevelData::kMaxPoints);
    ASSERT_EQ(d->getElectricSize(), LevelData::kMaxPoints);
    for (int i = 0; i < LevelData::kMaxPoints; ++i) {
        // The x values rise by one per point, so a shifted or reordered list shows up: index 9
        // must give 109 and 209.
        EXPECT_EQ(d->getBaseVec(i), Vec2(100.f + i, 1794.f));
        EXPECT_EQ(d->getElectricVec(i), Vec2(200.f + i, 1551.f));
    }
    EXPECT_TRUE(log.contains("\"base_list\" has 12 points; the 2 after the first 10 are ignored"));
    EXPECT_TRUE(log.contains("\"electric_list\" has 11 points; the 1 after the first 10"));
    // Index 10 is one past the last slot and -1 lies before the first; both must give a zero point
    // rather than read outside the storage.
    EXPECT_EQ(d->getBaseVec(10), Vec2());
    EXPECT_EQ(d->getBaseVec(-1), Vec2());
}

TEST_F(LevelDataTest, ValuesOfTheWrongKindReadAsDefaults) {
    engine::LogCapture log;
    auto d = load(6);
    EXPECT_EQ(d->getLevelID(), 6);
    EXPECT_EQ(d->getRows(), 7);  // the well-formed key among them is read
    struct Case {
        const char* key;
        int value;
    };
    // The JSON keys do not match the getters' names: "shooting_size" is read by getMoves and
    // "color_size" by getNoOfColors.
    const Case cases[] = {
        {"game_type", d->getGameType()},     {"timer", d->getTimer()},
        {"shooting_size", d->getMoves()},    {"color_size", d->getNoOfColors()},
        {"bubble_size", d->getBubbleSize()}, {"fruit_size", d->getFruitSize()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.value, 0);
        EXPECT_TRUE(log.contains(std::string("\"") + c.key + "\" is not a 32-bit integer"));
    }
    EXPECT_EQ(d->getFileName(), "");
    EXPECT_EQ(d->getDescription(), "");
    EXPECT_TRUE(log.contains("\"filename\" is not a string"));
    // A point with unreadable coordinates keeps its place as (0, 0), so the second point stays at
    // index 1.
    ASSERT_EQ(d->getBaseSize(), 2);
    EXPECT_EQ(d->getBaseVec(0), Vec2(0.f, 0.f));
    EXPECT_EQ(d->getBaseVec(1), Vec2(4.f, 9.f));
    EXPECT_TRUE(log.contains("base_list[0].x"));
    EXPECT_TRUE(log.contains("base_list[0].y"));
}

TEST_F(LevelDataTest, OnlyTheLiteralTrueTurnsAFlagOn) {
    auto d = load(7);
    EXPECT_FALSE(d->getContainsFruit());     // 1
    EXPECT_FALSE(d->getContainsElectric());  // "true"
}

TEST_F(LevelDataTest, ListsThatAreNotListsOfPoints) {
    auto d = load(9);
    EXPECT_EQ(d->getBaseSize(), 0);
    // Three entries stay three points: the unusable first one becomes zero, (2, 3) remains at
    // index 1, and the last keeps its y of 4 although its x reads as 0.
    ASSERT_EQ(d->getElectricSize(), 3);
    EXPECT_EQ(d->getElectricVec(0), Vec2());
    EXPECT_EQ(d->getElectricVec(1), Vec2(2.f, 3.f));
    EXPECT_EQ(d->getElectricVec(2), Vec2(0.f, 4.f));
}

TEST_F(LevelDataTest, AnEmptyOrMissingListHasNoPoints) {
    auto d = load(11);
    EXPECT_EQ(d->getLevelID(), 11);
    // The loader passes on a game type of 7 as it stands; the range 1 to 3 is checked by the
    // linter.
    EXPECT_EQ(d->getGameType(), 7);
    EXPECT_EQ(d->getBaseSize(), 0);
    EXPECT_EQ(d->getElectricSize(), 0);
}

TEST_F(LevelDataTest, AByteOrderMarkIsSkipped) {
    auto d = load(12);
    EXPECT_EQ(d->getLevelID(), 12);
    EXPECT_EQ(d->getMoves(), 30);
}

TEST_F(LevelDataTest, PointCountsStayWithinTheCapacity) {
    auto d = load(1);
    engine::LogCapture log;
    // Level 1 stores two base points. A count of 15 is cut to 10, which brings slots 2 to 9 into
    // range without anything having been stored in them.
    d->setBaseSize(15);
    EXPECT_EQ(d->getBaseSize(), LevelData::kMaxPoints);
    d->setElectricSize(-2);
    EXPECT_EQ(d->getElectricSize(), 0);
    EXPECT_TRUE(log.contains("outside 0 to 10"));
    EXPECT_EQ(d->getBaseVec(LevelData::kMaxPoints - 1), Vec2());  // never stored: zero
}

TEST_F(LevelDataTest, StarTargetsAreReadFromTheFile) {
    auto d = load(13);
    const std::array<int, 3> expected = {250, 1200, 3400};
    EXPECT_EQ(d->getStarTargets().scores, expected);
}

// A file without targets (every one written before they came) keeps the old cut-offs: one star
// up to 1500, two up to 2500, three above.
TEST_F(LevelDataTest, AFileWithoutStarTargetsKeepsTheOldCutOffs) {
    auto d = load(1);
    // Each entry is the lowest score that earns its star, so "up to 1500" for one star makes the
    // second begin at 1501.
    const std::array<int, 3> old = {0, 1501, 2501};
    EXPECT_EQ(d->getStarTargets().scores, old);
}

TEST_F(LevelDataTest, StarTargetsThatAreNotThreeRisingScoresGiveTheOldCutOffs) {
    const struct {
        int level;
        const char* fault;
    } cases[] = {{14, "two targets"},  {15, "not rising"}, {16, "negative"},
                 {17, "not integers"}, {18, "not a list"}, {19, "four targets"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        engine::LogCapture log;
        auto d = load(c.level);
        EXPECT_EQ(d->getLevelID(), c.level) << "the rest of the file is read";
        // One bad entry discards the whole list; no target from the file is mixed with the
        // defaults.
        EXPECT_EQ(d->getStarTargets(), StarTargets());
        EXPECT_TRUE(log.contains("\"star_targets\" is not three ascending scores"));
        EXPECT_TRUE(log.contains("json/Level" + std::to_string(c.level) + ".json"));
    }
}

TEST_F(LevelDataTest, CreateHandsItsReferenceToThePool) {
    // The raw pointer is used instead of load(), whose RefPtr could hold a reference of its own
    // and disturb the count.
    LevelData* d = LevelData::create(1);
    EXPECT_TRUE(engine::AutoreleasePool::getInstance()->contains(d));
    d->retain();  // the game scene's reference
    // The retain has to come first: clearing drops the pool's reference, and the count of 1 that
    // is left is the one taken above.
    engine::AutoreleasePool::getInstance()->clear();
    EXPECT_EQ(d->getReferenceCount(), 1u);
    EXPECT_EQ(d->getLevelID(), 1);
    d->release();
}

}  // namespace
