// The search paths' snapshot: it finds and reads what the disk would give, falls back to the disk
// for what it does not list, and goes whenever a look-up could come out otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempWritableDir.h"
#include "engine/platform/FileUtils.h"

using engine::FileUtils;

namespace {

// Two search paths, "front" before "back", in a fresh folder that is the writable path; the
// snapshot and the search paths are put back when the test ends.
class FileSnapshotTest : public ::testing::Test {
  protected:
    // The file utilities are a shared singleton, so the current search paths are saved before
    // being replaced. shadowed.json exists in both folders with different text, so what a read
    // returns tells which folder won.
    void SetUp() override {
        saved_ = files()->getSearchPaths();
        front = dir.file("front/");
        back = dir.file("back/");
        write(front + "shadowed.json", "front's");
        write(back + "shadowed.json", "back's");
        write(back + "scenes/board.csb", "{\"board\": 1}");
        write(back + "pictures/pot.png", "not read as text");
        files()->setSearchPaths({front, back});
    }
    // Setting paths also drops a snapshot, as the "set anew" case below checks, so a snapshot
    // taken by one test does not reach the next.
    void TearDown() override { files()->setSearchPaths(saved_); }

    static FileUtils* files() { return FileUtils::getInstance(); }
    // Writes with a plain stream instead of writeStringToFile, because the latter drops the
    // snapshot when the file lies under a search path. Tests can thus change the disk behind a
    // snapshot's back. The path must contain a slash: without one, the folder made would take the
    // file's own name.
    static void write(const std::string& path, const std::string& text) {
        FileUtils::createDirectory(path.substr(0, path.rfind('/')));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    // A failed read becomes the text "(none)", so a miss can be compared like any other result and
    // is told apart from an empty file.
    static std::string read(const std::string& name) {
        std::string text;
        return files()->getContents(name, text) ? text : "(none)";
    }

  public:
    // Public because the case lambdas below reach these through a FileSnapshotTest reference, and
    // a derived test class may not use protected members of its base that way.
    TempWritableDir dir;
    std::string front, back;

  private:
    std::vector<std::string> saved_;
};

}  // namespace

TEST_F(FileSnapshotTest, FindsAndReadsWhatTheDiskGives) {
    // One name for each kind of look-up: in both folders, in a subfolder, of an extension not kept
    // as bytes, nowhere, a folder, an absolute path, and a path with a leading dot.
    const std::string names[] = {"shadowed.json",  "scenes/board.csb", "pictures/pot.png",
                                 "missing.json",   "scenes",           back + "scenes/board.csb",
                                 "./shadowed.json"};
    // The answers are recorded before the snapshot is taken, so they come from the disk and serve
    // as the expected values afterwards.
    std::vector<std::pair<std::string, std::string>> onDisk;
    for (const std::string& name : names)
        onDisk.emplace_back(files()->fullPathForFilename(name), read(name));
    // Pins one answer outright, since the loop below only shows that both ways agree.
    EXPECT_EQ(onDisk[0], std::make_pair(front + "shadowed.json", std::string("front's")));

    files()->takeSnapshot({".json", ".csb"});
    ASSERT_TRUE(files()->hasSnapshot());
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(files()->fullPathForFilename(names[i]), onDisk[i].first) << names[i];
        EXPECT_EQ(read(names[i]), onDisk[i].second) << names[i];
    }
    // The names are sorted because the test does not depend on their order. shadowed.json is
    // listed once although two folders hold it, and the scenes folder itself is not listed.
    auto listed = files()->snapshotNames();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed,
              (std::vector<std::string>{"pictures/pot.png", "scenes/board.csb", "shadowed.json"}));
}

TEST_F(FileSnapshotTest, WhatItDoesNotListIsLookedUpOnTheDisk) {
    files()->takeSnapshot({".json"});
    write(back + "later.json", "made after the snapshot");
    EXPECT_EQ(files()->fullPathForFilename("later.json"), back + "later.json");
    EXPECT_EQ(read("later.json"), "made after the snapshot");
    // Not kept as bytes: read from the disk, as it is now.
    write(back + "pictures/pot.png", "drawn again");
    EXPECT_EQ(read("pictures/pot.png"), "drawn again");
}

TEST_F(FileSnapshotTest, GoesWhenALookUpCouldComeOutOtherwise) {
    struct Case {
        const char* change;
        std::function<void(FileSnapshotTest&)> make;
        // Whether the snapshot should outlive the change. It may when the change cannot alter
        // which file a name finds or what it holds.
        bool kept;
        const char* shadowedReads;
    };
    const Case cases[] = {
        {"a folder put in front",
         [](FileSnapshotTest& t) {
             write(t.dir.file("first/shadowed.json"), "first's");
             files()->addSearchPath(t.dir.file("first"), true);
         },
         false, "first's"},
        {"the search paths set anew",
         [](FileSnapshotTest& t) { files()->setSearchPaths({t.back}); }, false, "back's"},
        {"a file written under a search path",
         [](FileSnapshotTest& t) {
             // A failed ASSERT here returns from the lambda only, so the checks in the loop still
             // run for this case.
             ASSERT_TRUE(FileUtils::writeStringToFile("written", t.front + "shadowed.json"));
         },
         false, "written"},
        {"the first folder put in front again",
         [](FileSnapshotTest& t) { files()->addSearchPath(t.front, true); }, true, "front's"},
        {"a folder searched already put at the back",
         [](FileSnapshotTest& t) { files()->addSearchPath(t.front, false); }, true, "front's"},
        {"a file written elsewhere",
         [](FileSnapshotTest& t) {
             ASSERT_TRUE(FileUtils::writeStringToFile("saved", t.dir.file("saved.json")));
         },
         true, "front's"},
    };
    for (const Case& c : cases) {
        // Each case starts from the same state. The paths and the front file are restored first,
        // as earlier cases change both, and the snapshot comes last so that it holds the restored
        // text.
        files()->setSearchPaths({front, back});
        write(front + "shadowed.json", "front's");
        files()->takeSnapshot({".json"});
        c.make(*this);
        EXPECT_EQ(files()->hasSnapshot(), c.kept) << c.change;
        EXPECT_EQ(read("shadowed.json"), c.shadowedReads) << c.change;
    }
}

TEST_F(FileSnapshotTest, WithoutOneAFileIsReadAsItIsNow) {
    EXPECT_EQ(read("shadowed.json"), "front's");
    write(front + "shadowed.json", "rewritten");
    EXPECT_EQ(read("shadowed.json"), "rewritten");
    // With the front copy gone, the same name falls through to the file it was hiding in back.
    std::filesystem::remove(front + "shadowed.json");
    EXPECT_EQ(read("shadowed.json"), "back's");
}
