// The server reads the level files and board files of the assets folder its command line names,
// so they are outside input: a file nested however deep, or not JSON at all, is refused with the
// file and the reason, and never crashes the server's start.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ServerTestSupport.h"
#include "server/ScoreBound.h"

namespace {

std::string repeated(const std::string& piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<size_t>(times));
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
}

TEST(ScoreBound, AHostileLevelOrBoardFileIsRefusedWithItsReason) {
    const std::string level = "{\"filename\":\"board.json\",\"shooting_size\":20}";
    // A million levels: deep enough to overflow the recursive parser's stack without sanitizers.
    const int deep = 1000000;
    const struct {
        const char* name;
        std::string levelFile;  // json/Level1.json
        std::string boardFile;  // board.json
        const char* file;       // the file the error names
        const char* reason;
    } cases[] = {
        {"a level file of nested arrays", std::string(deep, '['), "", "Level1.json",
         "nested deeper than"},
        {"a level file of nested objects", repeated("{\"a\":", deep), "", "Level1.json",
         "nested deeper than"},
        {"a board file of nested arrays", level, "{\"root\":" + std::string(deep, '['),
         "board.json", "nested deeper than"},
        {"a board file of nested objects", level, repeated("{\"children\":[", deep), "board.json",
         "nested deeper than"},
        {"a level file cut short", "{\"filename\": tru", "", "Level1.json", "Invalid value"},
        {"a level file that is an array", "[1, 2]", "", "Level1.json", "not a JSON object"},
        {"an empty board file", level, "", "board.json", "empty"},
        {"a level file naming a missing board", "{\"filename\":\"none.json\",\"shooting_size\":1}",
         "", "none.json", "missing or not readable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servertest::TempFolder assets;
        std::filesystem::create_directory(assets.path() + "/json");
        writeFile(assets.path() + "/json/Level1.json", c.levelFile);
        writeFile(assets.path() + "/board.json", c.boardFile);
        server::ScoreBound bound;
        std::string error;
        EXPECT_FALSE(bound.load(assets.path(), &error));
        EXPECT_NE(error.find(c.file), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(bound.levelBound(1), 0);
    }
}

}  // namespace
