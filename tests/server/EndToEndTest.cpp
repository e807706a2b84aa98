// The game in the simulator against a real kolbaro-server process: from launch through the
// title menu (the anonymous profile and the login), the map and the briefing to level 1, which
// the bot wins; its best then stands on the level's board and its "HScore" on the overall one.
#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "ServerTestSupport.h"

using servertest::Backend;
using servertest::ServerProcess;

namespace {

const std::string kGame = "5f3a9c1e7b2d4e6f8a0b1c2d";

class EndToEndTest : public ::testing::TestWithParam<const char*> {};

// The "score" of the run's "submit" line: the won level's total.
long long submittedScore(const std::string& events) {
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"submit\"") == std::string::npos) continue;
        rapidjson::Document doc;
        doc.Parse(line.c_str());
        if (doc.IsObject() && doc.HasMember("score")) return doc["score"].GetInt64();
    }
    return -1;
}

TEST_P(EndToEndTest, AGameInTheSimulatorPutsItsWonLevelOnTheServersBoards) {
    Backend backend(GetParam());
    ASSERT_NO_FATAL_FAILURE(backend.open());
    if (::testing::Test::IsSkipped()) return;
    ServerProcess server;
    ASSERT_TRUE(server.start(backend.address(), backend.folder()));

    const std::string script = backend.folder() + "/flow.txt";
    std::ofstream(script) << "tap-node startbtn\n"
                             "tap-node pot1\n"
                             "tap-node playbtn\n"
                             "wait 60\n"
                             "autoplay\n"
                             "wait-event LEVEL_SCORE_UPLOADED_EVENT 60\n"
                             "wait-event SCORES_UPLOADED_EVENT 60\n";
    int status = 0;
    const std::string events =
        servertest::runCommand(std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim run --quiet --script " +
                                   script + " --data-dir " + backend.folder() +
                                   "/game --profile-server " + server.base() + " 2>/dev/null",
                               &status);
    ASSERT_EQ(status, 0) << events.substr(events.size() > 2000 ? events.size() - 2000 : 0);
    EXPECT_NE(events.find("\"result\": \"victory\""), std::string::npos);
    const long long score = submittedScore(events);
    ASSERT_GT(score, 0);

    httplib::Client client = server.client();
    struct Board {
        std::string path;
    } boards[] = {{"/apps/score/" + kGame + "/level/1?verified=0"},
                  {"/apps/score/" + kGame + "?verified=0"}};
    for (const Board& b : boards) {
        auto res = client.Get(b.path.c_str());
        ASSERT_TRUE(res) << b.path;
        rapidjson::Document doc;
        doc.Parse(res->body.c_str());
        ASSERT_TRUE(doc.IsObject()) << res->body;
        ASSERT_EQ(doc["entries"].Size(), 1u) << b.path << ": " << res->body;
        EXPECT_EQ(doc["entries"][0]["score"].GetInt64(), score) << b.path;
        EXPECT_EQ(doc["entries"][0]["rank"].GetInt(), 1) << b.path;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, EndToEndTest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
