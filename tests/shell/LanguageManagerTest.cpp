// Localised strings and leaderboard ids: the file chosen by the device language, files with stray
// characters after their last "}", broken or missing files, and look-ups that miss. The shipped
// string and leaderboard files are checked too.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "common/LanguageManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"

namespace {

// The manager, the search paths and the language code are shared by the whole process. The fixture
// saves the last two and destroys the manager at both ends, so no loaded table or setting passes
// from one test to the next.
class LanguageManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        savedLanguage_ = engine::Application::getCurrentLanguageCode();
        LanguageManager::destroyInstance();
    }
    void TearDown() override {
        LanguageManager::destroyInstance();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        engine::Application::setCurrentLanguageCode(savedLanguage_);
    }

    // A fresh manager reading the fixture folder tests/fixtures/strings/<name>.
    static LanguageManager* loadFixture(const std::string& name,
                                        const std::string& language = "en") {
        // Replaces the whole search path instead of adding to it, so a file absent from the
        // fixture folder cannot be found among the shipped ones. The path stays until TearDown, so
        // a later loadShipped in the same test would still read the fixture.
        engine::FileUtils::getInstance()->setSearchPaths(
            {std::string(KOLBARO_TEST_FIXTURES) + "/strings/" + name});
        return loadShipped(language);
    }
    static LanguageManager* loadShipped(const std::string& language) {
        engine::Application::setCurrentLanguageCode(language);
        // The language is set first because the next getInstance builds a new manager, which picks
        // its file by that code. A pointer kept from an earlier load must not be used after this.
        LanguageManager::destroyInstance();
        return LanguageManager::getInstance();
    }

    std::vector<std::string> savedPaths_;
    std::string savedLanguage_;
};

TEST_F(LanguageManagerTest, OnlyRussianPicksTheRussianFile) {
    const struct {
        const char* language;
        const char* greeting;
    } cases[] = {
        {"ru", "Привет"}, {"fr", "Hello"}, {"en", "Hello"}, {"de", "Hello"}, {"", "Hello"},
    };
    // Each case loads a new manager, because an existing one keeps its language. The empty code
    // falls back to English like any other code that is not Russian.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        EXPECT_EQ(loadFixture("good", c.language)->getStringForKey("greeting"), c.greeting);
    }
}

TEST_F(LanguageManagerTest, TheLanguageIsReadOnceUntilTheNextStart) {
    LanguageManager* manager = loadFixture("good", "ru");
    engine::Application::setCurrentLanguageCode("en");
    // The same instance with the same Russian text shows that neither getInstance nor the look-up
    // reacts to the changed code.
    EXPECT_EQ(LanguageManager::getInstance(), manager);
    EXPECT_EQ(manager->getStringForKey("greeting"), "Привет");
}

TEST_F(LanguageManagerTest, StrayCharactersAfterTheLastBraceStillLoad) {
    // Both fixture files end in junk after their final "}".
    LanguageManager* manager = loadFixture("good");
    EXPECT_EQ(manager->getStringForKey("greeting"), "Hello");
    EXPECT_EQ(manager->getLeaderboardString(1), "board-1");
}

TEST_F(LanguageManagerTest, LookUpsThatMissGiveAnEmptyTextAndALogLine) {
    LanguageManager* manager = loadFixture("good");
    const struct { const char* key; } keys[] = {{"absent"}, {"count"}, {"nested"}, {"inner"}, {""}};
    for (const auto& c : keys) {
        SCOPED_TRACE(c.key);
        // A capture per key ties exactly one log line to each miss, so neither a silent miss nor a
        // doubled message gets through.
        engine::LogCapture log;
        EXPECT_EQ(manager->getStringForKey(c.key), "");
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Entry 2 has no "#text", 3 holds a number, 4 is not an object, 5 and -1 do not exist.
    for (int index : {2, 3, 4, 5, -1, 1000}) {
        SCOPED_TRACE(index);
        engine::LogCapture log;
        EXPECT_EQ(manager->getLeaderboardString(index), "");
        EXPECT_EQ(log.lines().size(), 1u);
    }
    // Indexes count from zero, and the misses before this leave the loaded table usable.
    EXPECT_EQ(manager->getLeaderboardString(0), "board-0");
}

TEST_F(LanguageManagerTest, BadOrMissingFilesLeaveTheirTablesEmpty) {
    const struct {
        const char* fixture;
        const char* language;
        const char* logged;
        bool stringsLoad;
        bool leaderboardsLoad;
    } cases[] = {
        // Without a string table the leaderboard file is not read, even when it is fine.
        {"broken", "en", "json/english.json does not parse", false, false},
        {"noleaderboard", "ru", "json/ru.json is missing", false, false},
        {"nobrace", "en", "json/english.json holds no JSON object", false, false},
        {"noleaderboard", "en", "json/leaderboard.json is missing", true, false},
        {"good", "en", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture + std::string(" ") + c.language);
        engine::LogCapture log;
        LanguageManager* manager = loadFixture(c.fixture, c.language);
        // An empty expected message means that loading must log nothing at all. The log is checked
        // before the look-ups below because a miss adds a line of its own.
        if (*c.logged) {
            EXPECT_TRUE(log.contains(c.logged));
        } else {
            EXPECT_TRUE(log.lines().empty());
        }
        // A text is empty exactly when its table did not load. For "noleaderboard" in English the
        // greeting is found while board 0 comes back empty.
        EXPECT_EQ(manager->getStringForKey("greeting").empty(), !c.stringsLoad);
        EXPECT_EQ(manager->getLeaderboardString(0).empty(), !c.leaderboardsLoad);
    }
}

// The keys of the texts the game shows itself.
const char* const kGameKeys[] = {"item_purchased",
                                 "item_not_purchased",
                                 "superb",
                                 "sweet",
                                 "nice",
                                 "lovely",
                                 "awesome",
                                 "top_description",
                                 "fruit_description",
                                 "timed_description"};

TEST_F(LanguageManagerTest, TheShippedFilesHoldEveryTextInBothLanguages) {
    // The English texts are copied out before the Russian load, which destroys the manager they
    // came from.
    std::vector<std::string> english;
    {
        // Capturing starts before the load, so a complaint about the file itself counts as well as
        // a missed key. The block ends this capture before the Russian one begins.
        engine::LogCapture log;
        LanguageManager* manager = loadShipped("en");
        for (const char* key : kGameKeys) english.push_back(manager->getStringForKey(key));
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
    engine::LogCapture log;
    LanguageManager* manager = loadShipped("ru");
    for (size_t i = 0; i < english.size(); ++i) {
        SCOPED_TRACE(kGameKeys[i]);
        std::string russian = manager->getStringForKey(kGameKeys[i]);
        EXPECT_FALSE(english[i].empty());
        EXPECT_FALSE(russian.empty());
        // Equal texts would mean that a key was left untranslated or that the English file was
        // read.
        EXPECT_NE(russian, english[i]);
    }
    EXPECT_TRUE(log.lines().empty());
}

// The shipped leaderboard file, read here on its own to compare with the manager's look-ups.
rapidjson::Document readShippedLeaderboards() {
    rapidjson::Document doc;
    // Parse copies the strings into the document, so the temporary file text may go at the end of
    // this statement. It also rejects anything but white space after the root value, which leaves
    // the document null, so the shipped file has to end cleanly.
    doc.Parse(engine::FileUtils::getInstance()->getStringFromFile("json/leaderboard.json").c_str());
    return doc;
}

TEST_F(LanguageManagerTest, TheShippedLeaderboardIdsCoverEveryLevelAndTheOverallBoard) {
    LanguageManager* manager = loadShipped("en");
    rapidjson::Document doc = readShippedLeaderboards();
    // The member look-ups below need an object, so a failed parse has to end the test here.
    ASSERT_TRUE(doc.IsObject());
    const auto& list = doc["resources"]["string"];
    ASSERT_EQ(list.Size(), 62u);

    std::set<std::string> seen;
    // 0 to 61 inclusive makes 62 look-ups, one for each element of the list.
    for (int index = 0; index <= 61; ++index) {
        SCOPED_TRACE(index);
        std::string id = manager->getLeaderboardString(index);
        EXPECT_EQ(id.size(), 18u);
        // The index is the position in the array, so reordering the file would change which board
        // a level reports to.
        EXPECT_EQ(id, list[index]["#text"].GetString());
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 62u) << "every leaderboard has its own id";
    // Index 61 is the 62nd element, the overall board.
    EXPECT_STREQ(list[61]["-name"].GetString(), "leaderboard_overall");
    EXPECT_NE(manager->getLeaderboardString(61), manager->getLeaderboardString(60));
    // The first index past the end gives an empty id.
    EXPECT_EQ(manager->getLeaderboardString(62), "");
}

}  // namespace
