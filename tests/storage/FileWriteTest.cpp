// Writing and reading whole files: a write replaces the file in one step or leaves it as it was,
// with no temporary left behind; a read tells a missing file from one that cannot be read.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "TempWritableDir.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// A folder of its own in the test's directory, where nothing else writes.
std::string quietFolder(const TempWritableDir& dir) {
    const std::string folder = dir.file("quiet");
    fs::create_directory(folder);
    return folder;
}

size_t entriesIn(const std::string& folder) {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++count;
    return count;
}

TEST(FileWrite, AWriteReplacesTheWholeFileAndLeavesNothingBeside) {
    TempWritableDir dir;
    const std::string folder = quietFolder(dir);
    const std::string path = folder + "/note.txt";
    ASSERT_TRUE(engine::FileUtils::writeStringToFile("a longer first text", path));
    ASSERT_TRUE(engine::FileUtils::writeStringToFile("second", path));
    std::string text;
    ASSERT_TRUE(engine::FileUtils::getInstance()->getContents(path, text));
    EXPECT_EQ(text, "second");
    EXPECT_EQ(entriesIn(folder), 1u);
}

// A write that cannot land (a folder holds the name, the folder is gone) fails, leaves what was
// there, and no temporary.
TEST(FileWrite, AFailedWriteLeavesWhatWasThereAndNoTemporary) {
    TempWritableDir dir;
    const std::string folder = quietFolder(dir);
    const std::string taken = folder + "/taken";
    ASSERT_TRUE(fs::create_directory(taken));
    ASSERT_TRUE(engine::FileUtils::writeStringToFile("x", taken + "/inside.txt"));
    EXPECT_FALSE(engine::FileUtils::writeStringToFile("over a folder", taken));
    EXPECT_TRUE(fs::is_directory(taken));
    EXPECT_TRUE(fs::exists(taken + "/inside.txt"));
    EXPECT_EQ(entriesIn(folder), 1u);
    EXPECT_FALSE(engine::FileUtils::writeStringToFile("x", folder + "/gone/note.txt"));
    EXPECT_EQ(entriesIn(folder), 1u);
}

TEST(FileWrite, AReadSaysWhyItFailed) {
    TempWritableDir dir;
    ASSERT_TRUE(fs::create_directory(dir.file("folder")));
    ASSERT_TRUE(engine::FileUtils::writeStringToFile("", dir.file("empty")));
    const struct {
        std::string path;
        bool read;
        int error;
    } cases[] = {
        {dir.file("missing"), false, ENOENT},
        {dir.file("folder"), false, EISDIR},
        {dir.file("empty"), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "before";
        int error = 0;
        EXPECT_EQ(engine::FileUtils::getInstance()->getContents(c.path, text, &error), c.read);
        EXPECT_EQ(error, c.error);
        if (c.read) {
            EXPECT_EQ(text, "");
        }
    }
}

}  // namespace
