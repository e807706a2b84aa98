// Every shipped level read by the editor and written back gives its two files byte for byte; a
// file outside the written-down normal form comes back in it (docs/level-editor.md).
#include <gtest/gtest.h>

#include <string>

#include "EditorTestFolder.h"
#include "hosts/editor/LevelDocument.h"
#include "hosts/editor/LevelFiles.h"

namespace {

using editor::LevelDocument;
using editor::LevelFiles;

// Reads levels into a LevelDocument, turns the document back into text, and compares that with the
// source bytes or with an expected fragment. Shipped levels go through LevelFiles, while the odd
// inputs go straight to readLevel, whose callback supplies the scene from memory. levelText and
// sceneText do the writing half in both cases, so a change to either shows up here. Levels must be
// numbered from 1 to this constant without gaps, as the loop opens every one.
constexpr int kLevels = 60;

TEST(LevelRoundTripTest, EveryShippedLevelComesBackByteForByte) {
    const std::string root = KOLBARO_SOURCE_ASSETS;
    LevelFiles files(root);
    for (int level = 1; level <= kLevels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LevelDocument doc;
        std::vector<std::string> notes;
        // A level that does not open ends the loop, as the comparisons below need a filled
        // document.
        ASSERT_TRUE(files.open(level, &doc, &notes));
        // The streamed part is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(notes.empty()) << notes.front();
        EXPECT_EQ(editor::levelText(doc), *LevelFiles::readFile(files.levelPath(level)));
        EXPECT_EQ(editor::sceneText(doc), *LevelFiles::readFile(files.scenePath(doc.fileName)));
    }
}

TEST(LevelRoundTripTest, SavingAnOpenedLevelRewritesTheSameBytes) {
    EditorTestFolder folder;
    folder.copyShipped(37);
    LevelFiles files(folder.path());
    LevelDocument doc;
    ASSERT_TRUE(files.open(37, &doc, nullptr));
    std::string message;
    ASSERT_TRUE(files.save(doc, &message)) << message;
    const std::string shipped = KOLBARO_SOURCE_ASSETS;
    // Compared with the source assets and not with the folder's copy, which the save has just
    // rewritten.
    EXPECT_EQ(LevelFiles::readFile(files.levelPath(37)),
              LevelFiles::readFile(shipped + "/json/Level37.json"));
    EXPECT_EQ(LevelFiles::readFile(files.scenePath(doc.fileName)),
              LevelFiles::readFile(shipped + "/" + doc.fileName));
}

// Level files that are not in the normal form: what the editor writes for each.
TEST(LevelRoundTripTest, FilesOutsideTheNormalFormComeBackInIt) {
    // bubble_1 lies at x 116.5, which rounds up to the 117 that the first case lists in base_list;
    // that step produces its note. The decoration node is there to be dropped on writing.
    const std::string scene =
        R"({"version": 1, "duration": 0, "speed": 1.0,
"root": {"kind": "Node", "name": "root", "children": [
  {"kind": "Node", "name": "main_node", "x": 0, "y": 0, "children": [
    {"kind": "Node", "name": "bubble_1", "x": 116.5, "y": 1794},
    {"kind": "Node", "name": "decoration", "x": 5, "y": 5}
  ]}
]}})";
    struct Case {
        const char* name;
        std::string file;      // the level file read (with the scene above)
        const char* expected;  // a part of the written level file
        const char* note;      // a part of a reading note, or empty
    };
    const Case cases[] = {
        {"a placeholder off whole numbers is rounded up",
         R"({"level_id": 4, "filename": "s.csb", "bubble_size": 1, "base_list": [{"x": 117, "y": 1794}]})",
         "\"bubble_size\": 1", "rounded up"},
        {"an electric flag without points is dropped",
         R"({"level_id": 4, "filename": "s.csb", "isContainElectric": true, "bubble_size": 1})",
         "\"isContainElectric\": false", ""},
        {"a key the game does not read stays where it was",
         R"({"level_id": 4, "author": {"name": "Ana", "tags": [1, 2]}, "filename": "s.csb"})",
         "\"level_id\": 4,\n  \"author\": {\n    \"name\": \"Ana\",\n    \"tags\": [1, 2]\n  },\n"
         "  \"filename\"",
         ""},
        {"a file in plain ASCII keeps escaping",
         R"({"level_id": 4, "filename": "s.csb", "description": "Caf\u00e9"})",
         "\"description\": \"Caf\\u00e9\"", ""},
        {"a file in UTF-8 stays in UTF-8",
         "{\"level_id\": 4, \"filename\": \"s.csb\", \"description\": \"Caf\xc3\xa9\"}",
         "\"description\": \"Caf\xc3\xa9\"", ""},
        {"a count of rows that is not the board's is the board's",
         R"({"level_id": 4, "filename": "s.csb", "no_of_rows": 9, "bubble_size": 1})",
         "\"no_of_rows\": 1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelDocument doc;
        std::vector<std::string> notes;
        ASSERT_TRUE(editor::readLevel(
            c.file,
            [&](const std::string&, std::string* text) {
                *text = scene;
                // The requested name is ignored: every case gets the same scene, so s.csb need not
                // exist on disk.
                return true;
            },
            &doc, &notes));
        const std::string written = editor::levelText(doc);
        EXPECT_NE(written.find(c.expected), std::string::npos) << written;
        // An empty fragment means that the case makes no claim about notes, not that there must be
        // none.
        if (*c.note) {
            bool found = false;
            // One matching note is enough; its position and any other notes do not matter.
            for (const std::string& n : notes) found = found || n.find(c.note) != std::string::npos;
            EXPECT_TRUE(found);
        }
        // The node the level does not count is not written back.
        EXPECT_EQ(editor::sceneText(doc).find("decoration"), std::string::npos);
    }
}

TEST(LevelRoundTripTest, ALevelFileThatIsNotALevelIsNotOpened) {
    // In order: no text at all, valid JSON that is not an object, an object without level_id, and
    // an object cut off after a comma.
    const char* broken[] = {"", "[1, 2]", "{\"game_type\": 1}", "{\"level_id\": 1,"};
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        LevelDocument doc;
        std::vector<std::string> notes;
        EXPECT_FALSE(editor::readLevel(
            text, [](const std::string&, std::string*) { return false; }, &doc, &notes));
        // The notes are where the caller learns why reading failed, so a refusal must leave at
        // least one.
        EXPECT_FALSE(notes.empty());
    }
}

}  // namespace
