// The server serves the game ids of its assets' config.json unless --game names them. Without a
// config.json every game id is served, said in one line; a config.json that is there but cannot
// be read stops the start with the file and why, unless --game names the served ids.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ServerTestSupport.h"

namespace {

namespace fs = std::filesystem;

TEST(ServerConfig, AConfigurationThatCannotBeReadStopsTheStartAndIsSaidOnce) {
    const std::string assetsDir = KOLBARO_SOURCE_ASSETS;
    std::ifstream ownFile(assetsDir + "/config.json");
    const std::string own((std::istreambuf_iterator<char>(ownFile)),
                          std::istreambuf_iterator<char>());
    ASSERT_FALSE(own.empty());
    const struct {
        const char* name;
        bool present;        // whether there is a config.json
        std::string config;  // its text
        const char* said;    // nullptr: the file is read and nothing is said
        bool starts;         // whether the server goes on to listen
    } cases[] = {
        {"the game's own configuration", true, own, nullptr, true},
        {"no configuration", false, "", "config.json is missing: any game id is served", true},
        {"a configuration cut short", true,
         "{\"gameId\": ", "config.json cannot be read (Invalid value", false},
        {"a configuration nested a million deep", true, std::string(1000000, '['),
         "config.json cannot be read (nested deeper than", false},
        {"a configuration that is an array", true, "[\"5f3a9c1e7b2d4e6f8a0b1c2d\"]",
         "config.json cannot be read (not a JSON object", false},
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
        const std::string server = std::string(KOLBARO_BIN_DIR) + "/kolbaro-server --assets " +
                                   assets + " --database " + folder.path() +
                                   "/scores.db --host 999.0.0.1";
        int status = 0;
        const std::string out = servertest::runCommand(server + " 2>&1", &status);
        EXPECT_EQ(out.find("cannot listen") != std::string::npos, c.starts) << out;
        EXPECT_NE(status, 0) << out;
        if (!c.said) {
            EXPECT_EQ(out.find("config.json"), std::string::npos) << out;
            continue;
        }
        const size_t at = out.find(c.said);
        EXPECT_NE(at, std::string::npos) << out;
        if (at != std::string::npos) {
            EXPECT_EQ(out.find("config.json", at + 1), std::string::npos) << "said twice: " << out;
        }
        // Naming the served ids leaves config.json unread, whatever it holds.
        const std::string named =
            servertest::runCommand(server + " --game 5f3a9c1e7b2d4e6f8a0b1c2d 2>&1", &status);
        EXPECT_NE(named.find("cannot listen"), std::string::npos) << named;
        EXPECT_EQ(named.find("config.json"), std::string::npos) << named;
    }
}

}  // namespace
