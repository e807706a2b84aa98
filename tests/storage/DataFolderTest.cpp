// Where the hosts keep saved data, and the language they read from the locale.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"

namespace {

using Environment = std::map<std::string, std::string>;

// The returned function keeps a reference to the map and hands out pointers into its strings, so
// the map must outlive both. The tests call it inside the loop over their cases, where the map
// stays alive.
std::function<const char*(const char*)> reading(const Environment& environment) {
    return [&environment](const char* name) -> const char* {
        auto it = environment.find(name);
        // A name not in the map gives nullptr, as getenv does, while a name set to nothing gives
        // an empty string. The cases below use both.
        return it == environment.end() ? nullptr : it->second.c_str();
    };
}

TEST(DataFolderTest, TheUserFolderFollowsXdgDataHomeThenHome) {
    struct Case {
        Environment environment;
        std::string folder;
    };
    // A relative or empty XDG_DATA_HOME counts as not set, so "relative/dir" with HOME "/home/me"
    // falls through to HOME. With neither usable the answer is an empty string, not a path
    // relative to the working directory.
    const Case cases[] = {
        {{{"XDG_DATA_HOME", "/data/me"}, {"HOME", "/home/me"}}, "/data/me/kolbaro"},
        {{{"HOME", "/home/me"}}, "/home/me/.local/share/kolbaro"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/me"}}, "/home/me/.local/share/kolbaro"},
        {{{"XDG_DATA_HOME", "relative/dir"}, {"HOME", "/home/me"}},
         "/home/me/.local/share/kolbaro"},
        {{}, ""},
        {{{"HOME", ""}}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::DataFolder::userFolder("kolbaro", reading(c.environment)), c.folder);
}

TEST(DataFolderTest, ATemporaryFolderGoesWithEverythingInIt) {
    // Declared outside the block because the last check needs the path after the folder object has
    // gone.
    std::string path;
    {
        auto folder = engine::DataFolder::makeTemporary("kolbaro-test");
        ASSERT_NE(folder, nullptr);
        path = folder->path();
        ASSERT_TRUE(std::filesystem::is_directory(path));
        // A file in an inner folder makes the test ask for a recursive removal, since a plain
        // remove fails on a folder that is not empty.
        std::filesystem::create_directories(path + "/inner");
        std::ofstream(path + "/inner/save.sqlite") << "data";
        EXPECT_TRUE(engine::DataFolder::isWritable(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// A folder that cannot be made (a file stands in its way) is not writable, even for root.
TEST(DataFolderTest, AFolderThatCannotBeMadeIsNotWritable) {
    auto base = engine::DataFolder::makeTemporary("kolbaro-test");
    ASSERT_NE(base, nullptr);
    std::ofstream(base->path() + "/file") << "x";
    EXPECT_FALSE(engine::DataFolder::isWritable(base->path() + "/file/kolbaro"));
    // Neither "new" nor "new/kolbaro" exists yet, so the question itself has to create both
    // levels, which the next line confirms.
    EXPECT_TRUE(engine::DataFolder::isWritable(base->path() + "/new/kolbaro"));
    EXPECT_TRUE(std::filesystem::is_directory(base->path() + "/new/kolbaro"));
}

TEST(LocaleTest, TheLanguageComesFromLcAllThenLcMessagesThenLang) {
    struct Case {
        Environment environment;
        std::string language;
    };
    // The first variable that is not empty decides alone: LC_ALL "POSIX" gives no language even
    // though LANG says "ru_RU". Region, encoding and modifier are cut off and the rest is
    // lowercased, so "de_DE@euro" becomes "de" and "RU" becomes "ru".
    const Case cases[] = {
        {{{"LANG", "ru_RU.UTF-8"}}, "ru"},
        {{{"LANG", "en_GB.UTF-8"}}, "en"},
        {{{"LC_ALL", "ru_RU.UTF-8"}, {"LANG", "en_US.UTF-8"}}, "ru"},
        {{{"LC_MESSAGES", "ru_UA"}, {"LANG", "de_DE"}}, "ru"},
        {{{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "RU"}}, "ru"},
        {{{"LC_ALL", "de_DE@euro"}, {"LC_MESSAGES", "ru_RU"}}, "de"},
        {{{"LANG", "C"}}, ""},
        {{{"LANG", "C.UTF-8"}}, ""},
        {{{"LC_ALL", "POSIX"}, {"LANG", "ru_RU"}}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::Application::languageOfLocale(reading(c.environment)), c.language);
}

}  // namespace
