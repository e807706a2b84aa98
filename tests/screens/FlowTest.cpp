// Whole runs of the application through the simulator, from launch, driven by the scripts in
// tests/fixtures/screens/ and read back from its event lines.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

struct SimEvent {
    long long frame = 0;
    std::string event;
    std::map<std::string, std::string> fields;  // every other member, as text
};

struct SimRun {
    int status = -1;
    std::vector<SimEvent> events;

    // The events named one of `names`, as "event name" texts ("scene MainScene", "gift").
    std::vector<std::string> trail(const std::vector<std::string>& names) const {
        std::vector<std::string> out;
        for (const SimEvent& e : events)
            for (const std::string& n : names)
                if (e.event == n) {
                    auto name = e.fields.find("name");
                    out.push_back(name == e.fields.end() ? e.event : e.event + " " + name->second);
                }
        return out;
    }
    const SimEvent* first(const std::string& event) const {
        for (const SimEvent& e : events)
            if (e.event == event) return &e;
        return nullptr;
    }
};

class FlowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kolbaro-flow-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir_ = pattern;
        ASSERT_TRUE(std::filesystem::exists(sim()))
            << sim() << " is missing: build kolbaro-sim before the tests";
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    static std::string sim() { return std::string(KOLBARO_BIN_DIR) + "/kolbaro-sim"; }

    SimRun run(const std::string& script) const {
        std::string command = sim() + " run --quiet --seed 7 --data-dir " + dataDir_ +
                              " --script " + KOLBARO_TEST_FIXTURES + "/screens/" + script +
                              " 2>/dev/null";
        SimRun result;
        FILE* out = popen(command.c_str(), "r");
        if (!out) return result;
        char buffer[4096];
        while (fgets(buffer, sizeof buffer, out)) {
            rapidjson::Document doc;
            doc.Parse(buffer);
            if (doc.HasParseError() || !doc.IsObject()) {
                ADD_FAILURE() << "not a JSON object line: " << buffer;
                continue;
            }
            SimEvent event;
            for (const auto& member : doc.GetObject()) {
                std::string key = member.name.GetString();
                const auto& v = member.value;
                std::string text = v.IsString()   ? v.GetString()
                                   : v.IsBool()   ? (v.GetBool() ? "true" : "false")
                                   : v.IsInt64()  ? std::to_string(v.GetInt64())
                                   : v.IsNumber() ? std::to_string(v.GetDouble())
                                                  : "";
                if (key == "frame")
                    event.frame = v.IsInt64() ? v.GetInt64() : -1;
                else if (key == "event")
                    event.event = text;
                else
                    event.fields[key] = text;
            }
            result.events.push_back(event);
        }
        int status = pclose(out);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return result;
    }

    std::string dataDir_;
};

const std::vector<std::string> kScreenEvents = {"scene", "push", "pop", "gift", "quit"};

// Launch, menu, map, a won level 1, and back on a new map whose second pot opens.
TEST_F(FlowTest, FromLaunchToAWonFirstLevelAndTheNextPot) {
    SimRun flow = run("flow_won_level.txt");
    ASSERT_EQ(flow.status, 0);
    const std::vector<std::string> expected = {
        "scene Splash",         "scene PosterScene", "gift",
        "scene MainScene",      "push LevelScene",   "scene LevelScene",
        "scene LevelInfoScene", "scene BubbleMain",  "scene LevelScene",
        "scene LevelInfoScene"};
    EXPECT_EQ(flow.trail(kScreenEvents), expected);
    const SimEvent* gift = flow.first("gift");
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(gift->fields.at("rainbow_bubble"), "3");
    EXPECT_EQ(gift->fields.at("bomb_bubble"), "3");
    // Splash 5 s and its fade, poster 5 s and its fade.
    const SimEvent* poster = nullptr;
    for (const SimEvent& e : flow.events)
        if (e.event == "scene" && e.fields.at("name") == "PosterScene") poster = &e;
    ASSERT_NE(poster, nullptr);
    EXPECT_NEAR(poster->frame, 330, 2);

    const SimEvent* game = flow.first("autoplay");
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->fields.at("result"), "victory");
    // The second briefing is level 2's: its pot was open on the new map.
    const SimEvent* secondPot = nullptr;
    for (const SimEvent& e : flow.events)
        if (e.event == "tap" && e.fields.count("name") && e.fields.at("name") == "pot2")
            secondPot = &e;
    ASSERT_NE(secondPot, nullptr);
    EXPECT_EQ(flow.trail({"scene"}).back(), "scene LevelInfoScene");
    // The coins of the win are in the balance.
    const SimEvent* coins = flow.first("coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_GT(std::stoi(coins->fields.at("amount")), 0);
    const SimEvent* balances = flow.first("balances");
    ASSERT_NE(balances, nullptr);
    EXPECT_EQ(balances->fields.at("coins"), coins->fields.at("amount"));
}

TEST_F(FlowTest, TheSameInstallationGetsNoSecondGift) {
    SimRun first = run("flow_to_game.txt");
    ASSERT_EQ(first.status, 0);
    EXPECT_NE(first.first("gift"), nullptr);
    EXPECT_EQ(first.trail({"scene"}).back(), "scene BubbleMain");
    SimRun second = run("flow_to_game.txt");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.first("gift"), nullptr);
    EXPECT_EQ(second.trail({"scene"}).back(), "scene BubbleMain");
    const SimEvent* balances = second.first("balances");
    ASSERT_NE(balances, nullptr);
    EXPECT_EQ(balances->fields.at("rainbow_bubble"), "3");
}

// Two launches on one data folder: the second finds the first one's win and coins, no second
// gift, and its own win adds to the coins kept.
TEST_F(FlowTest, ASecondLaunchKeepsTheWinAndTheCoins) {
    SimRun first = run("flow_won_level.txt");
    ASSERT_EQ(first.status, 0);
    const SimEvent* firstBalances = first.first("balances");
    ASSERT_NE(firstBalances, nullptr);
    const int kept = std::stoi(firstBalances->fields.at("coins"));
    ASSERT_GT(kept, 0);
    SimRun second = run("flow_won_level.txt");
    ASSERT_EQ(second.status, 0);
    EXPECT_EQ(second.first("gift"), nullptr);
    const SimEvent* coins = second.first("coins");
    ASSERT_NE(coins, nullptr);
    const SimEvent* balances = second.first("balances");
    ASSERT_NE(balances, nullptr);
    EXPECT_EQ(std::stoi(balances->fields.at("coins")),
              kept + std::stoi(coins->fields.at("amount")));
    EXPECT_EQ(balances->fields.at("rainbow_bubble"), "3");
}

// The store opens from the title menu and from the briefing's power-up button of a power-up the
// player owns none of, and sells a power-up for 10000 coins each time. The coins come from
// earlier runs of the same folder: one that had the first-start gift, one that set the balances.
TEST_F(FlowTest, TheStoreOpensFromTheMenuAndTheBriefingAndSellsPowerUps) {
    const std::string gift =
        sim() + " run --frames 720 --quiet --data-dir " + dataDir_ + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(gift.c_str()), 0);
    const std::string give = sim() + " play --level 1 --coins 20000 --rainbow 0 --bomb 0 " +
                             "--quiet --data-dir " + dataDir_ + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(give.c_str()), 0);
    SimRun store = run("store_from_menu.txt");
    ASSERT_EQ(store.status, 0);
    EXPECT_EQ(store.trail({"push", "pop"}),
              (std::vector<std::string>{"push StoreScene", "pop StoreScene", "push LevelScene",
                                        "push StoreScene", "pop StoreScene"}));
    const SimEvent* balances = store.first("balances");
    ASSERT_NE(balances, nullptr);
    EXPECT_EQ(balances->fields.at("coins"), "0");
    EXPECT_EQ(balances->fields.at("rainbow_bubble"), "1");
    EXPECT_EQ(balances->fields.at("bomb_bubble"), "1");
}

TEST_F(FlowTest, BackKeysLeaveTheMapThenTheApplication) {
    SimRun run1 = run("back_keys.txt");
    ASSERT_EQ(run1.status, 0);
    const std::vector<std::string> expected = {
        "scene Splash",    "scene PosterScene", "gift",
        "scene MainScene", "push LevelScene",   "scene LevelScene",
        "pop LevelScene",  "scene MainScene",   "quit"};
    EXPECT_EQ(run1.trail(kScreenEvents), expected);
    // Nothing runs after the application has ended but the closing report.
    ASSERT_GE(run1.events.size(), 2u);
    EXPECT_EQ(run1.events[run1.events.size() - 2].event, "quit");
    EXPECT_EQ(run1.events.back().event, "balances");
}

TEST_F(FlowTest, SoundButtonsReportTheSetting) {
    SimRun sound = run("sound_buttons.txt");
    ASSERT_EQ(sound.status, 0);
    std::vector<std::string> settings;
    for (const SimEvent& e : sound.events)
        if (e.event == "sound-setting") settings.push_back(e.fields.at("on"));
    EXPECT_EQ(settings, (std::vector<std::string>{"false", "true"}));
}

// tap-node taps only what a player could tap: a missing or hidden node stops the run with an
// error on its line, after the wait, and nothing is tapped.
TEST_F(FlowTest, TapOnANodeAPlayerCannotTapStopsTheRun) {
    struct Case {
        const char* script;
        const char* line;
    };
    const Case cases[] = {{"no_such_node.txt", "2"}, {"hidden_node.txt", "3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        SimRun bad = run(c.script);
        EXPECT_EQ(bad.status, 1);
        const SimEvent* error = bad.first("error");
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->fields.at("line"), c.line);
        EXPECT_EQ(bad.first("tap"), nullptr);
    }
}

// A tap on a button of a screen still to come waits for it: here the title menu's start button,
// from the first frame.
TEST_F(FlowTest, TapOnANodeWaitsUntilItCanBeTapped) {
    SimRun flow = run("tap_waits.txt");
    ASSERT_EQ(flow.status, 0);
    const SimEvent* tap = flow.first("tap");
    ASSERT_NE(tap, nullptr);
    EXPECT_EQ(tap->fields.at("name"), "startbtn");
    EXPECT_GT(tap->frame, 600) << "the menu comes after the splash and the poster";
    EXPECT_EQ(flow.trail({"push"}), std::vector<std::string>{"push LevelScene"});
}

}  // namespace
