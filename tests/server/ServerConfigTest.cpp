// The server serves the game ids of its assets' config.json unless --game names them. A
// configuration that cannot be read leaves every game id served, and the server says so in one
// line naming the file and why, whatever the file holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ServerTestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(ServerConfig, AConfigurationThatCannotBeReadIsSaidOnce) {
    const char* const served = "any game id is served";
    const std::string assetsDir = KOLBARO_SOURCE_ASSETS;
    std::ifstream ownFile(assetsDir + "/config.json");
    const std::string own((std::istreambuf_iterator<char>(ownFile)),
                          std::istreambuf_iterator<char>());
    ASSERT_FALSE(own.empty());
    const struct {
        const char* name;
        bool present;        // whether there is a config.json
        std::string config;  // its text
        const char* reason;  // nullptr: the file is read and nothing is said
    } cases[] = {
        {"the game's own configuration", true, own, nullptr},
        {"no configuration", false, "", "missing or not readable"},
        {"a configuration cut short", true, "{\"gameId\": ", "Invalid value"},
        {"a configuration nested a million deep", true, std::string(1000000, '['),
         "nested deeper than"},
        {"a configuration that is an array", true, "[\"5f3a9c1e7b2d4e6f8a0b1c2d\"]",
         "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servertest::TempFolder folder;
        // The game's assets but for config.json.
        const std::string assets = folder.path() + "/assets";
        fs::create_directory(assets);
        for (const auto& entry : fs::directory_iterator(assetsDir))
            if (entry.path().filename() != "config.json")
                fs::create_symlink(entry.path(), assets + "/" + entry.path().filename().string());
        if (c.present) std::ofstream(assets + "/config.json", std::ios::binary) << c.config;
        // A host that cannot be listened on ends the server after its start-up lines.
        int status = 0;
        const std::string out = servertest::runCommand(
            std::string(KOLBARO_BIN_DIR) + "/kolbaro-server --assets " + assets + " --database " +
                folder.path() + "/scores.db --host 999.0.0.1 2>&1",
            &status);
        EXPECT_NE(out.find("cannot listen"), std::string::npos) << out;
        const std::string line = assets + "/config.json cannot be read";
        if (!c.reason) {
            EXPECT_EQ(out.find(line), std::string::npos) << out;
            continue;
        }
        const size_t at = out.find(line);
        if (at == std::string::npos) {
            ADD_FAILURE() << "not said: " << out;
            continue;
        }
        const std::string said = out.substr(at, out.find('\n', at) - at);
        EXPECT_NE(said.find(c.reason), std::string::npos) << said;
        EXPECT_NE(said.find(served), std::string::npos) << said;
        EXPECT_EQ(out.find(line, at + 1), std::string::npos) << "said twice: " << out;
    }
}

}  // namespace
