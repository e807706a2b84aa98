// Saving: the refusals (a file changed on disk since it was opened, a file the editor never
// opened, a folder that cannot be written), each leaving every file as it was, and a save that
// writes whole files without leaving temporary ones behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "EditorTestFolder.h"
#include "hosts/editor/LevelEditor.h"
#include "hosts/editor/LevelFiles.h"

namespace {

using editor::LevelDocument;
using editor::LevelFiles;

// Each test builds its own assets folder, points a LevelFiles at it, and checks both what save
// returns and what is then on disk. The LevelFiles object carries state from call to call: what it
// opened or last wrote decides which existing files a later save may replace, so opening and
// saving go through the same object. Refusals are recognised by a fragment of their message, while
// compared contents and a count of regular files show that nothing was written or left behind.
size_t filesIn(const std::string& folder) {
    size_t n = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        n += entry.is_regular_file() ? 1 : 0;
    return n;
}

TEST(LevelFilesTest, EachRefusedSaveSaysWhyAndWritesNothing) {
    struct Case {
        const char* name;
        // Changes the folder and the level between the opening of level 3 and the save.
        std::function<void(const EditorTestFolder&, LevelDocument&)> meanwhile;
        // A fragment searched for inside the message, so the words around it may vary.
        const char* reason;
    };
    const Case cases[] = {
        {"the level file changed on disk",
         [](const EditorTestFolder& f, LevelDocument&) {
             // Still a JSON object with the right level number, so the difference from the opened
             // text is what counts, not damage.
             f.write("json/Level3.json", "{\"level_id\": 3}\n");
         },
         "Level3.json changed on disk since it was opened"},
        {"the scene changed on disk",
         [](const EditorTestFolder& f, LevelDocument&) { f.write("levels/level3.csb", "{}"); },
         "level3.csb changed on disk since it was opened"},
        {"the scene was removed",
         [](const EditorTestFolder& f, LevelDocument&) {
             std::filesystem::remove(f.path() + "/levels/level3.csb");
         },
         "level3.csb changed on disk since it was opened"},
        {"the level was renumbered onto a file it did not open",
         [](const EditorTestFolder& f, LevelDocument& doc) {
             // Level 4 has to be on disk before the save, because a free number would be accepted.
             // The scene name stays that of level 3, so only the level file collides.
             f.copyShipped(4);
             doc.levelId = 4;
         },
         "Level4.json exists and was not opened here"},
        {"the scene was renamed onto a file it did not open",
         [](const EditorTestFolder& f, LevelDocument& doc) {
             // The mirror of the case above: the number stays 3 and only the scene name points at
             // a file that was not opened.
             f.copyShipped(4);
             doc.fileName = "levels/level4.csb";
         },
         "level4.csb exists and was not opened here"},
        {"the scene lies outside the folder",
         [](const EditorTestFolder&, LevelDocument& doc) { doc.fileName = "../elsewhere.csb"; },
         "inside the assets folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and a fresh LevelFiles for each case keep one case's changes out of the
        // next.
        EditorTestFolder folder;
        folder.copyShipped(3);
        LevelFiles files(folder.path());
        LevelDocument doc;
        ASSERT_TRUE(files.open(3, &doc, nullptr));
        // Gives the save something new to write, so a write that slipped through would show in the
        // level file.
        doc.shots = 77;
        c.meanwhile(folder, doc);
        // Taken after the case has made its own changes, since those must survive the refused save
        // as well.
        const auto levelBefore = LevelFiles::readFile(files.levelPath(3));
        const auto sceneBefore = LevelFiles::readFile(files.scenePath("levels/level3.csb"));
        const size_t count = filesIn(folder.path());
        std::string message;
        EXPECT_FALSE(files.save(doc, &message));
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        EXPECT_EQ(LevelFiles::readFile(files.levelPath(3)), levelBefore);
        EXPECT_EQ(LevelFiles::readFile(files.scenePath("levels/level3.csb")), sceneBefore);
        // A temporary file left behind, or the removed scene written back, would raise the count.
        EXPECT_EQ(filesIn(folder.path()), count);
    }
}

TEST(LevelFilesTest, ANewLevelIsNotSavedOverAnExistingOne) {
    EditorTestFolder folder;
    folder.copyShipped(2);
    LevelFiles files(folder.path());
    // Number 1 is free here too, yet the answer is 3: the number follows the existing level
    // instead of filling the gap below it.
    EXPECT_EQ(files.nextFreeLevel(), 3);
    std::string message;
    EXPECT_FALSE(files.save(LevelDocument::blank(2), &message));
    EXPECT_NE(message.find("exists and was not opened here"), std::string::npos);
    EXPECT_TRUE(files.save(LevelDocument::blank(3), &message)) << message;
}

TEST(LevelFilesTest, SavesWriteWholeFilesAndKeepSavingAfterTheirOwnWrites) {
    EditorTestFolder folder;
    LevelFiles files(folder.path());
    editor::LevelEditor e(LevelDocument::blank(5));
    e.paintOnce({0, 4});
    std::string message;
    ASSERT_TRUE(files.save(e.document(), &message)) << message;
    // Painting another cell gives the second save different content, so the comparison below shows
    // that the later write reached the disk.
    e.paintOnce({0, 5});
    ASSERT_TRUE(files.save(e.document(), &message)) << message;  // its own last write is known
    EXPECT_EQ(LevelFiles::readFile(files.levelPath(5)), editor::levelText(e.document()));
    EXPECT_EQ(LevelFiles::readFile(files.scenePath("levels/level5.csb")),
              editor::sceneText(e.document()));
    EXPECT_EQ(filesIn(folder.path()), 2u);  // no temporary file left
    struct stat info {};
    ASSERT_EQ(stat(files.levelPath(5).c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits: the owner
    // writes, everyone reads.
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST(LevelFilesTest, AFolderThatCannotBeWrittenKeepsTheOldFileWhole) {
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    EditorTestFolder folder;
    folder.copyShipped(6);
    LevelFiles files(folder.path());
    LevelDocument doc;
    ASSERT_TRUE(files.open(6, &doc, nullptr));
    const auto before = LevelFiles::readFile(files.levelPath(6));
    doc.shots = 12;
    // Mode 0555 still lets files in the folder be read, but no new entry can be made in it.
    chmod((folder.path() + "/json").c_str(), 0555);
    std::string message;
    EXPECT_FALSE(files.save(doc, &message));
    // Restored before the remaining checks. The expectation above does not end the test when it
    // fails, so this line is reached either way; an ASSERT there could leave the folder read-only.
    chmod((folder.path() + "/json").c_str(), 0755);
    EXPECT_NE(message.find("cannot make a temporary file beside"), std::string::npos) << message;
    EXPECT_EQ(LevelFiles::readFile(files.levelPath(6)), before);
}

}  // namespace

namespace {

TEST(LevelFilesTest, AFileThatCannotBeMadeFailsTheSaveAndWritesNothingElse) {
    EditorTestFolder folder;
    // This call removes a folder only when it is empty, which holds because no level has been
    // copied in.
    std::filesystem::remove(folder.path() + "/json");
    // A plain file can hold no entries whoever runs the test, so this failure needs no skip for
    // root.
    folder.write("json", "a file where the folder of level files should be");
    LevelFiles files(folder.path());
    std::string message;
    EXPECT_FALSE(files.save(LevelDocument::blank(7), &message));
    EXPECT_NE(message.find("not saved: cannot make a temporary file beside"), std::string::npos)
        << message;
    // Nothing blocks the levels folder itself, so a scene found there would mean half a level had
    // been saved.
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/levels/level7.csb"));
}

}  // namespace
