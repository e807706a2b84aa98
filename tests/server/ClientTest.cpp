// The game's profile server client against the real routes, served in this process on
// 127.0.0.1: a first run's anonymous profile and login, a won level's best with its replay held
// until the login and then verified, "HScore" kept as the sum of the bests, the board pages and
// "around me" as the screens read them, and the pages' offline and refused states.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "ServerTestSupport.h"
#include "engine/events/EventDispatcher.h"
#include "online/LeaderboardPage.h"
#include "online/OnlineFixture.h"
#include "server/HttpServer.h"

using online_test::OnlineTest;

namespace {

class ClientTest : public OnlineTest {
  protected:
    void SetUp() override {
        OnlineTest::SetUp();
        std::string error;
        ASSERT_TRUE(bound_.load(KOLBARO_SOURCE_ASSETS, &error)) << error;
        store_ = std::make_unique<server::ScoreStore>(folder_.path() + "/scores.db", 4);
        store_->open();
        verifier_ = std::make_unique<server::ReplayVerifier>(
            std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim", 60, 2);
        server::RouteSettings settings;
        settings.games = {kGameId};
        routes_ = std::make_unique<server::Routes>(*store_, bound_, *verifier_, settings);
        server::HttpSettings http;
        http.keepAliveSeconds = 1;  // stop() waits for the idle connections
        http.accessLog = false;
        http_ = std::make_unique<server::HttpServer>(*routes_, http);
        port_ = http_->bind();
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { http_->run(); });
        engine::HttpClient::getInstance()->enableCookies((folder_.path() + "/cookies").c_str());
        VorlixProfileManager::setBaseUrl("http://127.0.0.1:" + std::to_string(port_) + "/");
        VorlixProfileManager::setGameID(kGameId);
        listen();
    }
    void TearDown() override {
        http_->stop();
        if (thread_.joinable()) thread_.join();
        OnlineTest::TearDown();
    }

    void listen() {
        auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
        dispatcher->addCustomEventListener(VorlixProfileManager::kLevelScoreUploadedEvent,
                                           [this](engine::EventCustom*) { ++levelUploads_; });
        dispatcher->addCustomEventListener(VorlixProfileManager::kScoresUploadedEvent,
                                           [this](engine::EventCustom*) { ++scoreUploads_; });
        dispatcher->addCustomEventListener(
            VorlixProfileManager::kLeaderboardPageEvent, [this](engine::EventCustom* event) {
                pages_.push_back(*static_cast<LeaderboardPage*>(event->getUserData()));
            });
    }

    // Frames and main-thread work until done, for up to 60 s of real time.
    bool runUntil(const std::function<bool()>& done) {
        return testing_support::pumpUntil([&] {
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
            return done();
        });
    }

    // A replay of level 2 won by the bot, and its score.
    static std::string replayOfLevel2(long long* score) {
        servertest::TempFolder folder;
        int status = 0;
        const std::string out = servertest::runCommand(
            std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim play --level 2 --autoplay --quiet " +
                "--data-dir " + folder.path() + " --record " + folder.path() +
                "/g.jsonl 2>/dev/null | grep '\"event\": \"end\"'",
            &status);
        rapidjson::Document doc;
        doc.Parse(out.c_str());
        *score = doc.IsObject() && doc.HasMember("score") ? doc["score"].GetInt64() : -1;
        std::ifstream file(folder.path() + "/g.jsonl");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    servertest::TempFolder folder_;
    server::ScoreBound bound_;
    std::unique_ptr<server::ScoreStore> store_;
    std::unique_ptr<server::ReplayVerifier> verifier_;
    std::unique_ptr<server::Routes> routes_;
    std::unique_ptr<server::HttpServer> http_;
    std::thread thread_;
    int port_ = 0;
    int levelUploads_ = 0, scoreUploads_ = 0;
    std::vector<LeaderboardPage> pages_;
};

TEST_F(ClientTest, AWonLevelWaitsForTheLoginAndRanksVerifiedWithItsReplay) {
    long long score = 0;
    const std::string replay = replayOfLevel2(&score);
    ASSERT_GT(score, 0);
    VorlixProfileManager* client = VorlixProfileManager::getInstance();
    // Won before the first login has come back: held, then sent.
    EXPECT_TRUE(VorlixProfileManager::reportLevelWon(2, static_cast<int>(score),
                                                     static_cast<int>(score), replay));
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("HScore", 0), score);
    ASSERT_TRUE(runUntil([&] { return levelUploads_ == 1 && scoreUploads_ == 1; }));
    EXPECT_TRUE(client->isLoggedIn());
    const std::string id = UserProfile::getInstance()->getID();
    ASSERT_EQ(id.size(), 24u);

    auto level = store_->page(kGameId, 2, true, 0, 10);
    ASSERT_EQ(level.entries.size(), 1u);
    EXPECT_EQ(level.entries[0].playerId, id);
    EXPECT_EQ(level.entries[0].score, score);
    EXPECT_EQ(store_->page(kGameId, 0, true, 0, 10).entries.at(0).score, score);
    // The client's "HScore" is the claim kept apart.
    EXPECT_EQ(store_->page(kGameId, 0, false, 0, 10).entries.at(0).score, score);

    // The pages as the screens get them: the top, and the player's place.
    client->fetchBoardPage(2, 0, 10);
    client->fetchAroundMe(2, 2);
    ASSERT_TRUE(runUntil([&] { return pages_.size() == 2; }));
    for (const LeaderboardPage& page : pages_) {
        EXPECT_FALSE(page.offline);
        EXPECT_FALSE(page.refused);
        EXPECT_EQ(page.level, 2);
        ASSERT_EQ(page.entries.size(), 1u);
        EXPECT_EQ(page.entries[0].score, score);
        EXPECT_TRUE(page.entries[0].me);
    }
    const LeaderboardPage& around =
        pages_[0].kind == LeaderboardPage::Kind::AROUND ? pages_[0] : pages_[1];
    EXPECT_EQ(around.kind, LeaderboardPage::Kind::AROUND);
    EXPECT_EQ(around.rank, 1);
    EXPECT_EQ(around.total, 1);
}

TEST_F(ClientTest, HScoreRisesOnlyWithTheSumOfTheBestsAndOnlyThenIsSent) {
    VorlixProfileManager::getInstance();
    ASSERT_TRUE(runUntil([] { return VorlixProfileManager::getInstance()->isLoggedIn(); }));
    struct Case {
        int level, best, sum;
        bool rises;
        int stored;
    } cases[] = {
        {1, 400, 400, true, 400},
        {1, 400, 400, false, 400},  // the same again
        {3, 200, 600, true, 600},
        {3, 100, 500, false, 600},  // a sum below the stored one
    };
    int sent = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(VorlixProfileManager::reportLevelWon(c.level, c.best, c.sum, ""), c.rises)
            << c.sum;
        EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("HScore", 0), c.stored);
        if (c.rises) ++sent;
        ASSERT_TRUE(runUntil([&] { return levelUploads_ == sent && scoreUploads_ == sent; }));
    }
    // Without a replay the level bests are claims, kept apart.
    EXPECT_EQ(store_->page(kGameId, 1, false, 0, 10).entries.at(0).score, 400);
    EXPECT_EQ(store_->page(kGameId, 3, false, 0, 10).entries.at(0).score, 200);
    EXPECT_EQ(store_->page(kGameId, 1, true, 0, 10).total, 0);
    EXPECT_EQ(store_->page(kGameId, 0, false, 0, 10).entries.at(0).score, 600);
}

TEST_F(ClientTest, PagesSayWhenTheServerIsAwayOrRefusesThePlayer) {
    // A profile id the server gave no session for: its around-me request is refused.
    engine::UserDefault::getInstance()->setStringForKey(UserProfile::kStoreKey,
                                                        R"({"id":"0123456789abcdef01234567"})");
    UserProfile::destroyInstance();
    VorlixProfileManager* client = VorlixProfileManager::getInstance();
    client->fetchAroundMe(0, 2);
    client->fetchBoardPage(0, 0, 10);
    ASSERT_TRUE(runUntil([&] { return pages_.size() == 2; }));
    const LeaderboardPage& around =
        pages_[0].kind == LeaderboardPage::Kind::AROUND ? pages_[0] : pages_[1];
    const LeaderboardPage& top =
        pages_[0].kind == LeaderboardPage::Kind::TOP ? pages_[0] : pages_[1];
    EXPECT_TRUE(around.refused);
    EXPECT_FALSE(around.offline);
    EXPECT_FALSE(top.offline);
    EXPECT_TRUE(top.entries.empty());
    EXPECT_FALSE(client->isLoggedIn());

    // The server goes away: both pages say offline.
    http_->stop();
    thread_.join();
    pages_.clear();
    client->fetchAroundMe(4, 2);
    client->fetchBoardPage(4, 0, 10);
    ASSERT_TRUE(runUntil([&] { return pages_.size() == 2; }));
    for (const LeaderboardPage& page : pages_) {
        EXPECT_TRUE(page.offline);
        EXPECT_EQ(page.level, 4);
    }
}

}  // namespace
