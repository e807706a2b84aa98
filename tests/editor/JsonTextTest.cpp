// The level writer's JSON text on what a hand-edited file may hold: bytes that are not UTF-8 and
// names with a NUL in them come out so that reading and writing again gives the same text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/editor/JsonText.h"
#include "hosts/editor/LevelDocument.h"

namespace {

using editor::jsontext::quoted;

TEST(JsonTextTest, BytesThatAreNotUtf8AreEscapedEachAsItself) {
    struct Case {
        const char* name;
        std::string text;
        const char* escaped;
    };
    const Case cases[] = {
        {"two bytes", "\xc3\xa9", R"("\u00e9")"},
        {"four bytes", "\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
        {"an overlong letter", "\xc1\x8f", R"("\u00c1\u008f")"},
        {"a lead byte before a letter",
         "\xc3"
         "A",
         R"("\u00c3A")"},
        {"a sequence cut by the end", "a\xe2\x82", R"("a\u00e2\u0082")"},
        {"a surrogate", "\xed\xa0\x80", R"("\u00ed\u00a0\u0080")"},
        {"past the last code point", "\xf4\x90\x80\x80", R"("\u00f4\u0090\u0080\u0080")"},
        {"a stray continuation", "\x80", R"("\u0080")"},
        {"a NUL", std::string("a\0b", 3), R"("a\u0000b")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(quoted(c.text, true), c.escaped);
    }
}

TEST(JsonTextTest, DelIsEscapedInUtf8TextToo) {
    EXPECT_EQ(quoted("a\x7f\xc3\xa9", false), "\"a\\u007f\xc3\xa9\"");
    EXPECT_EQ(quoted("a\x7f", true), R"("a\u007f")");
}

// A level read and written, then read and written again: the second text is the first.
TEST(JsonTextTest, ALevelWrittenTwiceComesOutTheSame) {
    using namespace std::string_literals;
    const std::string levels[] = {
        R"({"level_id": 17, "v": [107777700000000000000008606495851617569580.0815]})",
        R"({"level_id": 17, "v": [999999999994999700000.0, 7.777777777776999e77]})",
        R"({"level_id": 17, "v": {"w": 0.1, "x": -2.4444e30, "y": 5e-324}})",
        // Bytes past ASCII after the text's end: written in UTF-8, read back as ASCII.
        "{\"level_id\": 17, \"comment\": \"a\x7f\"}\n\0\xff"s,
    };
    const std::string scene = R"({"version": 1, "root": {"kind": "Node"}})";
    auto readScene = [&](const std::string&, std::string* text) {
        *text = scene;
        return true;
    };
    for (const std::string& level : levels) {
        SCOPED_TRACE(level);
        editor::LevelDocument first;
        ASSERT_TRUE(editor::readLevel(level, readScene, &first, nullptr));
        const std::string written = editor::levelText(first);
        editor::LevelDocument second;
        ASSERT_TRUE(editor::readLevel(written, readScene, &second, nullptr));
        EXPECT_EQ(editor::levelText(second), written);
    }
}

TEST(JsonTextTest, ANameWithANulIsWrittenWhole) {
    const std::string scene = R"({"version": 1, "k\u0000ey": 2, "root": {"kind": "Node"}})";
    const std::string level =
        R"({"level_id": 4, "filename": "s.csb", "a\u0000b": 1, "point": {"x\u0000": 1, "y": 2}})";
    editor::LevelDocument doc;
    std::vector<std::string> notes;
    ASSERT_TRUE(editor::readLevel(
        level,
        [&](const std::string&, std::string* text) {
            *text = scene;
            return true;
        },
        &doc, &notes));
    const std::string written = editor::levelText(doc);
    EXPECT_NE(written.find(R"("a\u0000b": 1)"), std::string::npos) << written;
    EXPECT_NE(written.find(R"("x\u0000": 1)"), std::string::npos) << written;
    EXPECT_NE(editor::sceneText(doc).find(R"("k\u0000ey": 2)"), std::string::npos);
}

}  // namespace
