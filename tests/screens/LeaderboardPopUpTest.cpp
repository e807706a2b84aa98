// The score server's board over a screen: its offline state when the client has not started,
// the rows the pages fill (the player's own marked), the player's place, the title menu's
// leaderboard button opening the overall board and the close button.
#include "ScreensFixture.h"
#include "common/LanguageManager.h"
#include "common/LeaderboardPopUp.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Label.h"
#include "network/LoopbackServer.h"
#include "online/LeaderboardPage.h"

namespace {

using engine::Widget;

// Reads the pop-up's labels by node name and builds page rows by hand, so the tests can hand pages
// straight to showPage() without a server's answer.
class LeaderboardPopUpTest : public ScreensFixture {
  protected:
    // A missing node, or one that is no label, gives a marker with its name instead of a null
    // dereference. The marker is not empty, so a row expected to be blank, such as rank_4, still
    // fails when the label itself is gone.
    static std::string textOf(LeaderboardPopUp* popUp, const std::string& name) {
        auto* label =
            dynamic_cast<engine::Label*>(engine::SceneReader::findNodeByName(popUp, name));
        return label ? label->getString() : "<no label " + name + ">";
    }
    static std::string string(const char* key) {
        return LanguageManager::getInstance()->getStringForKey(key);
    }
    static LeaderboardPage::Entry entry(long long rank, const char* name, long long score,
                                        bool me = false) {
        LeaderboardPage::Entry e;
        e.rank = rank;
        e.userName = name;
        e.score = score;
        e.me = me;
        return e;
    }
};

TEST_F(LeaderboardPopUpTest, WithoutTheClientStartedItSaysOfflineAtOnce) {
    // Nothing is the pop-up's parent here, so the RefPtr keeps it alive until the test ends.
    engine::RefPtr<LeaderboardPopUp> popUp(LeaderboardPopUp::create(0));
    ASSERT_NE(popUp.get(), nullptr);
    EXPECT_TRUE(popUp->isOffline());
    EXPECT_EQ(textOf(popUp.get(), "status"), string("leaderboard_offline"));
    EXPECT_EQ(textOf(popUp.get(), "title"), string("leaderboard"));
}

TEST_F(LeaderboardPopUpTest, PagesFillTheRowsAndThePlayersPlace) {
    testing_support::SilentPort silent(true);  // no answer comes while the test fills the pages
    // The client is marked as started before create(), because the pop-up picks its first state
    // then: in the test above it is offline at once, here it is loading. The server is declared
    // before the pop-up, so it is destroyed after it.
    VorlixProfileManager::setBaseUrl(silent.url("/"));
    VorlixProfileManager::setVorlixInitialized(true);
    engine::RefPtr<LeaderboardPopUp> popUp(LeaderboardPopUp::create(3));
    ASSERT_NE(popUp.get(), nullptr);
    EXPECT_FALSE(popUp->isOffline());
    EXPECT_EQ(textOf(popUp.get(), "status"), string("leaderboard_loading"));
    // Looks for the digit alone, so the title's wording may change as long as it names level 3.
    EXPECT_NE(textOf(popUp.get(), "title").find('3'), std::string::npos);

    // The kind is left at its default, which fills the upper list: rank_N, name_N and score_N.
    LeaderboardPage top;
    top.level = 3;
    top.entries = {entry(1, "Ann", 900), entry(2, "Me", 800, true), entry(3, "Bo", 700)};
    popUp->showPage(top);
    EXPECT_EQ(textOf(popUp.get(), "status"), "");
    // Node names count from 1, so entries[0] goes to rank_1 as "1.". Rows 4 and 10 lie past the
    // three entries and must be blank, not missing.
    struct Row {
        int row;
        const char *rank, *name, *score;
        bool me;
    } rows[] = {{1, "1.", "Ann", "900", false},
                {2, "2.", "Me", "800", true},
                {3, "3.", "Bo", "700", false},
                {4, "", "", "", false},
                {10, "", "", "", false}};
    for (const Row& r : rows) {
        const std::string n = std::to_string(r.row);
        EXPECT_EQ(textOf(popUp.get(), "rank_" + n), r.rank) << r.row;
        EXPECT_EQ(textOf(popUp.get(), "name_" + n), r.name) << r.row;
        EXPECT_EQ(textOf(popUp.get(), "score_" + n), r.score) << r.row;
        if (r.me) {  // the player's own row stands on the shaded bar
            engine::Node* mark = engine::SceneReader::findNodeByName(popUp.get(), "top_mark");
            ASSERT_NE(mark, nullptr);
            EXPECT_TRUE(mark->isVisible());
            EXPECT_FLOAT_EQ(
                mark->getPositionY(),
                engine::SceneReader::findNodeByName(popUp.get(), "name_" + n)->getPositionY());
        }
    }

    // The second page goes to the same pop-up and fills the near_ rows. Ranks 3 to 7 take rows 1
    // to 5, so the player, ranked 5, is in row 3 with the bar, and row 5 reads "7.".
    LeaderboardPage around;
    around.kind = LeaderboardPage::Kind::AROUND;
    around.level = 3;
    around.rank = 5;
    around.total = 7;
    around.entries = {entry(3, "A", 70), entry(4, "B", 60), entry(5, "Me", 50, true),
                      entry(6, "C", 40), entry(7, "D", 30)};
    popUp->showPage(around);
    engine::Node* bar = engine::SceneReader::findNodeByName(popUp.get(), "near_mark");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FLOAT_EQ(
        bar->getPositionY(),
        engine::SceneReader::findNodeByName(popUp.get(), "near_name_3")->getPositionY());
    EXPECT_EQ(textOf(popUp.get(), "place"), "Your place: 5 of 7");
    EXPECT_EQ(textOf(popUp.get(), "near_name_3"), "Me");
    EXPECT_EQ(textOf(popUp.get(), "near_rank_5"), "7.");

    struct State {
        bool rankless, refused, offline;
        std::string place;
    } states[] = {{true, false, false, string("leaderboard_unranked")},
                  {true, true, false, string("leaderboard_no_profile")}};
    // Both pages come without entries or a rank, after a filled one. Row 1 held "A" and the bar
    // was visible, so this also shows that old rows are emptied and the bar is hidden again.
    for (const State& s : states) {
        LeaderboardPage page;
        page.kind = LeaderboardPage::Kind::AROUND;
        page.level = 3;
        page.refused = s.refused;
        popUp->showPage(page);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_EQ(textOf(popUp.get(), "place"), s.place);
        EXPECT_EQ(textOf(popUp.get(), "near_name_1"), "");
    }
    // An offline page changes the state even after earlier pages were shown.
    LeaderboardPage away;
    away.level = 3;
    away.offline = true;
    popUp->showPage(away);
    EXPECT_TRUE(popUp->isOffline());
    EXPECT_EQ(textOf(popUp.get(), "status"), string("leaderboard_offline"));
}

TEST_F(LeaderboardPopUpTest, NoAnswerInTimeIsShownAsOffline) {
    // A server that takes the connection and never answers.
    testing_support::SilentPort silent(true);
    VorlixProfileManager::setBaseUrl("http://127.0.0.1:" + std::to_string(silent.port()) + "/");
    VorlixProfileManager::setVorlixInitialized(true);
    // The pop-up is put into a running scene, since its wait passes with the frames; here the
    // scene owns it and no RefPtr is needed.
    engine::Scene* scene = engine::Scene::create();
    director()->runWithScene(scene);
    LeaderboardPopUp* popUp = LeaderboardPopUp::create(0);
    ASSERT_NE(popUp, nullptr);
    scene->addChild(popUp);
    // kAnswerWait is in seconds, at 60 frames each. The checks stand 10 frames before and 10 after
    // the limit: a wait of 8 seconds would be checked at 470 and 490 frames, which leaves room for
    // rounding.
    frames(static_cast<int>(LeaderboardPopUp::kAnswerWait * 60) - 10);
    EXPECT_FALSE(popUp->isOffline());
    frames(20);
    EXPECT_TRUE(popUp->isOffline());
}

TEST_F(LeaderboardPopUpTest, TheTitleMenusButtonOpensTheOverallBoardAndCloseRemovesIt) {
    // Set before the menu is created, so that the menu is built with the leaderboard button on.
    engine::Config::getInstance()->setOverride("serverLeaderboards", "on");
    engine::Scene* scene = MainScene::createScene();
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    auto* menu = screen<MainScene>();
    ASSERT_NE(menu, nullptr);
    engine::Node* button = menu->getMenuNode()->getChildByName("leaderboardbtn");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // Calls the button's handler directly with ENDED, so no touch has to be aimed at the button.
    menu->socialCallback(button, Widget::TouchEventType::ENDED);
    LeaderboardPopUp* popUp = nullptr;
    // The pop-up is found by its type among the menu's direct children.
    for (engine::Node* child : menu->getChildren())
        if (auto* found = dynamic_cast<LeaderboardPopUp*>(child)) popUp = found;
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getLevel(), 0);
    EXPECT_EQ(popUp->getLocalZOrder(), MainScene::kPopUpZ);
    // Closing takes the pop-up from its parent, which may hold the last reference. Without this
    // one the next check could read a freed object.
    engine::RefPtr<LeaderboardPopUp> held(popUp);
    popUp->closeCallback(nullptr, Widget::TouchEventType::ENDED);
    EXPECT_EQ(popUp->getParent(), nullptr);
}

}  // namespace
