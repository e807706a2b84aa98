// The recovery copy of unsaved work: written after a change, found again when the level is
// reopened and taken back as one undoable step with the saved files untouched; a copy that says
// nothing new, a damaged one (reported, set aside, never a crash) and one set aside on purpose.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <filesystem>
#include <functional>
#include <string>

#include "EditorTestFolder.h"
#include "hosts/editor/LevelEditor.h"
#include "hosts/editor/LevelFiles.h"
#include "hosts/editor/RecoveryCopy.h"

namespace {

using editor::LevelDocument;
using editor::LevelEditor;
using editor::LevelFiles;
using editor::RecoveryCopy;

// A shipped level in an assets folder, a recovery folder beside it, and the level as opened.
struct Session {
    EditorTestFolder assets, recovery;
    LevelFiles files{assets.path()};
    LevelDocument opened;

    explicit Session(int level) {
        assets.copyShipped(level);
        files.open(level, &opened, nullptr);
    }
    std::string folder() const { return recovery.path() + "/copies"; }
};

TEST(RecoveryCopyTest, AnUnsavedBoardComesBackWhenTheLevelIsReopened) {
    Session s(3);
    const auto levelOnDisk = LevelFiles::readFile(s.files.levelPath(3));
    const auto sceneOnDisk = LevelFiles::readFile(s.files.scenePath(s.opened.fileName));
    LevelEditor drawing(s.opened);
    drawing.paintOnce({14, 2});
    ASSERT_TRUE(drawing.setField("shots", "41", nullptr));
    RecoveryCopy copy(s.folder(), 3);
    std::string error;
    ASSERT_TRUE(copy.write(drawing.document(), &error)) << error;
    // The session ends without a save; a new one opens the level again.
    LevelFiles again(s.assets.path());
    LevelDocument reopened;
    ASSERT_TRUE(again.open(3, &reopened, nullptr));
    const RecoveryCopy::Found found =
        RecoveryCopy(s.folder(), 3).find(reopened, again.levelPath(3));
    ASSERT_EQ(found.kind, RecoveryCopy::Kind::Differs) << found.reason;
    EXPECT_FALSE(found.written.empty());
    EXPECT_FALSE(found.savedIsNewer);
    LevelEditor restored(reopened);
    restored.restore(found.doc);
    EXPECT_TRUE(restored.document() == drawing.document());
    EXPECT_EQ(restored.document().shots, 41);
    // The saved files are as they were until a save; the restore undoes as one step.
    EXPECT_EQ(LevelFiles::readFile(again.levelPath(3)), levelOnDisk);
    EXPECT_EQ(LevelFiles::readFile(again.scenePath(reopened.fileName)), sceneOnDisk);
    ASSERT_TRUE(restored.undo());
    EXPECT_TRUE(restored.document() == reopened);
    // Saved, the restored board is what the level's files hold.
    ASSERT_TRUE(restored.redo());
    ASSERT_TRUE(again.save(restored.document(), &error)) << error;
    EXPECT_EQ(LevelFiles::readFile(again.levelPath(3)), editor::levelText(drawing.document()));
}

TEST(RecoveryCopyTest, ANewLevelsCopyComesBackAndARenumberedOneKeepsOneLevelFile) {
    EditorTestFolder recovery;
    LevelEditor drawing(LevelDocument::blank(61));
    drawing.paintOnce({0, 4});
    RecoveryCopy copy(recovery.path(), 61);
    ASSERT_TRUE(copy.write(drawing.document(), nullptr));
    ASSERT_TRUE(drawing.setField("level", "64", nullptr));
    ASSERT_TRUE(copy.write(drawing.document(), nullptr));
    EXPECT_FALSE(std::filesystem::exists(copy.root() + "/json/Level61.json"));
    const RecoveryCopy::Found found = copy.find(LevelDocument::blank(61), "");
    ASSERT_EQ(found.kind, RecoveryCopy::Kind::Differs) << found.reason;
    EXPECT_EQ(found.doc.levelId, 64);
    EXPECT_EQ(found.doc.fileName, "levels/level64.csb");
    EXPECT_EQ(found.doc.bubbles, drawing.document().bubbles);
}

TEST(RecoveryCopyTest, ACopyOfWhatIsSavedOffersNothingAndNoCopyIsNone) {
    Session s(5);
    RecoveryCopy copy(s.folder(), 5);
    EXPECT_EQ(copy.find(s.opened, s.files.levelPath(5)).kind, RecoveryCopy::Kind::None);
    // Changed and changed back: the copy holds what the saved files hold.
    ASSERT_TRUE(copy.write(s.opened, nullptr));
    EXPECT_EQ(copy.find(s.opened, s.files.levelPath(5)).kind, RecoveryCopy::Kind::SameAsSaved);
    EXPECT_TRUE(copy.remove());
    EXPECT_FALSE(copy.exists());
    // No folder: nothing is kept, nothing found.
    RecoveryCopy none("", 5);
    EXPECT_TRUE(none.write(s.opened, nullptr));
    EXPECT_EQ(none.find(s.opened, "").kind, RecoveryCopy::Kind::None);
}

TEST(RecoveryCopyTest, ASavedLevelChangedAfterTheCopyIsSaidToBeNewer) {
    Session s(3);
    LevelEditor drawing(s.opened);
    drawing.paintOnce({14, 2});
    RecoveryCopy copy(s.folder(), 3);
    ASSERT_TRUE(copy.write(drawing.document(), nullptr));
    // The copy dates from an hour before the saved file's last change.
    const std::string copyFile = copy.root() + "/json/Level3.json";
    struct timeval past[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(copyFile.c_str(), past), 0);
    const RecoveryCopy::Found found = copy.find(s.opened, s.files.levelPath(3));
    EXPECT_EQ(found.kind, RecoveryCopy::Kind::Differs);
    EXPECT_TRUE(found.savedIsNewer);
}

TEST(RecoveryCopyTest, ACopyNamesTheAssetsFolderItWasMadeFrom) {
    Session s(3);
    EditorTestFolder elsewhere;
    elsewhere.copyShipped(3);
    LevelEditor drawing(s.opened);
    drawing.paintOnce({14, 2});
    ASSERT_TRUE(RecoveryCopy(s.folder(), 3, s.assets.path()).write(drawing.document(), nullptr));
    // Level 3 of the same folder, named another way: the copy is its own.
    const RecoveryCopy::Found same =
        RecoveryCopy(s.folder(), 3, s.assets.path() + "/json/..").find(s.opened, "");
    EXPECT_EQ(same.kind, RecoveryCopy::Kind::Differs);
    EXPECT_EQ(same.assets, std::filesystem::path(s.assets.path()).lexically_normal().string());
    EXPECT_FALSE(same.otherAssets);
    // Level 3 of another folder finds it too, and is told whose it is.
    const RecoveryCopy::Found other =
        RecoveryCopy(s.folder(), 3, elsewhere.path()).find(s.opened, "");
    EXPECT_EQ(other.kind, RecoveryCopy::Kind::Differs);
    EXPECT_TRUE(other.otherAssets);
    EXPECT_EQ(other.assets, same.assets);
}

TEST(RecoveryCopyTest, ADamagedCopyIsReportedAndSetAsideWithoutACrash) {
    struct Case {
        const char* name;
        std::function<void(const std::string& root)> damage;
        const char* reason;
    };
    auto put = [](const std::string& path, const std::string& text) {
        std::string error;
        ASSERT_TRUE(LevelFiles::writeWhole(path, text, &error)) << error;
    };
    const Case cases[] = {
        {"the level file cut short",
         [&](const std::string& root) {
             const std::string path = root + "/json/Level3.json";
             put(path, LevelFiles::readFile(path)->substr(0, 40));
         },
         "not a JSON object"},
        {"the level file emptied",
         [&](const std::string& root) { put(root + "/json/Level3.json", ""); },
         "not a JSON object"},
        {"the level file without its number",
         [&](const std::string& root) { put(root + "/json/Level3.json", "{\"shots\": 3}"); },
         "no \"level_id\""},
        {"the board scene cut short",
         [&](const std::string& root) {
             const std::string path = root + "/levels/level3.csb";
             put(path, LevelFiles::readFile(path)->substr(0, 100));
         },
         "is not JSON"},
        {"the board scene gone",
         [](const std::string& root) { std::filesystem::remove(root + "/levels/level3.csb"); },
         "cannot be read"},
        {"the board scene named outside the copy",
         [&](const std::string& root) {
             const std::string path = root + "/json/Level3.json";
             std::string text = *LevelFiles::readFile(path);
             text.replace(text.find("levels/level3.csb"), 17, "../../level3.csb");
             put(path, text);
         },
         "outside its folder"},
        {"a board scene of another moment (a write cut short)",
         [&](const std::string& root) {
             // More placeholders than the level file counts: they read without a note.
             LevelDocument other;
             ASSERT_TRUE(LevelFiles(root).open(3, &other, nullptr));
             other.placeBubble({117, 174});
             other.placeBubble({211, 174});
             put(root + "/levels/level3.csb", editor::sceneText(other));
         },
         "do not belong together"},
        {"no level file left",
         [](const std::string& root) { std::filesystem::remove(root + "/json/Level3.json"); },
         "no level file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Session s(3);
        LevelEditor drawing(s.opened);
        drawing.paintOnce({14, 2});
        RecoveryCopy copy(s.folder(), 3);
        ASSERT_TRUE(copy.write(drawing.document(), nullptr));
        c.damage(copy.root());
        const RecoveryCopy::Found found = copy.find(s.opened, s.files.levelPath(3));
        EXPECT_EQ(found.kind, RecoveryCopy::Kind::Damaged);
        EXPECT_NE(found.reason.find(c.reason), std::string::npos) << found.reason;
        // Set aside, it is out of the way of the next copy and of the next look.
        const std::string aside = copy.setAside();
        ASSERT_FALSE(aside.empty());
        EXPECT_TRUE(std::filesystem::exists(aside));
        EXPECT_EQ(copy.find(s.opened, s.files.levelPath(3)).kind, RecoveryCopy::Kind::None);
    }
}

TEST(RecoveryCopyTest, CopiesSetAsideNeverReplaceOneAnotherAndAreNotOffered) {
    Session s(3);
    RecoveryCopy copy(s.folder(), 3);
    LevelEditor drawing(s.opened);
    std::vector<std::string> kept;
    for (int i = 0; i < 3; ++i) {
        drawing.paintOnce({14, i});
        ASSERT_TRUE(copy.write(drawing.document(), nullptr));
        kept.push_back(copy.setAside());
        ASSERT_FALSE(kept.back().empty());
    }
    // Within one second the three take three names, each holding its own board.
    std::vector<std::string> scenes;
    for (const std::string& folder : kept) {
        const auto text = LevelFiles::readFile(folder + "/levels/level3.csb");
        ASSERT_TRUE(text.has_value()) << folder;
        for (const std::string& earlier : scenes) EXPECT_NE(earlier, *text) << folder;
        scenes.push_back(*text);
    }
    ASSERT_TRUE(RecoveryCopy(s.folder(), 12).write(LevelDocument::blank(12), nullptr));
    ASSERT_TRUE(copy.write(drawing.document(), nullptr));
    std::filesystem::create_directories(s.folder() + "/level7x");
    EXPECT_EQ(RecoveryCopy::levelsWithCopies(s.folder()), (std::vector<int>{3, 12}));
    EXPECT_TRUE(RecoveryCopy::levelsWithCopies(s.folder() + "/none").empty());
}

}  // namespace
