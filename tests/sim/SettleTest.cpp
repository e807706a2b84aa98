// Falls settle: after a bomb on a fruit (level 9 as it shipped, kept under
// tests/fixtures/settle), every bubble and fruit that fell is off the board within a few seconds,
// the fruit by way of a pot, and the blast's contact pops are a few voices at a time.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "SimRun.h"
#include "TempWritableDir.h"
#include "game/BubbleMain.h"

namespace {

struct Event {
    int frame = 0;
    std::string name;
    rapidjson::Document line;
};

std::vector<Event> events(const SimRun& run) {
    std::vector<Event> out;
    for (const std::string& text : run.lines) {
        Event e;
        e.line.Parse(text.c_str());
        if (e.line.HasParseError() || !e.line.IsObject()) continue;
        e.frame = e.line["frame"].GetInt();
        e.name = e.line["event"].GetString();
        out.push_back(std::move(e));
    }
    return out;
}

TEST(SettleTest, AfterABombOnAFruitEveryFallIsOverWithinAFewSeconds) {
    if (!std::filesystem::exists(simBinary())) GTEST_SKIP() << "no " << simBinary();
    TempWritableDir dir;
    const std::string script = dir.file("bomb.txt");
    // The bomb straight up into the bubbles around the tomato, then a minute of waiting.
    std::ofstream(script) << "ready\npress bomb\ntap 540 1300\nwait 3600\n";
    const SimRun run = runSim("play --quiet --assets " + std::string(KOLBARO_TEST_FIXTURES) +
                                  "/settle --level 9 --seed 1 --bomb 3 --script " + script,
                              dir.file("errors.txt"));
    ASSERT_EQ(run.status, 0) << run.errors;
    const std::vector<Event> all = events(run);

    int fired = -1, falls = 0, gone = 0, lastGone = 0, fruitPot = -1;
    std::vector<int> pops;
    for (const Event& e : all) {
        if (e.name == "fire" && fired < 0) fired = e.frame;
        if (e.name == "fall") ++falls;
        if (e.name == "gone") {
            ++gone;
            lastGone = std::max(lastGone, e.frame);
            if (e.line["code"].GetInt() == 21) fruitPot = e.line["pot"].GetInt();
        }
        if (e.name == "sound" && std::string(e.line["file"].GetString()) == "sound/pop.aac")
            pops.push_back(e.frame);
    }
    ASSERT_GE(fired, 0);
    ASSERT_GT(falls, 10) << "the blast drops the tomato and the bubbles under the anchor";
    EXPECT_EQ(gone, falls) << "every fall ends off the board";
    // Let go after the settle time, a bubble drops off the board in under two seconds more.
    const int settleFrames = static_cast<int>((BubbleMain::kSettleSeconds + 2.f) * 60);
    EXPECT_LE(lastGone - fired, settleFrames);
    EXPECT_GE(fruitPot, 1) << "the tomato is collected by a pot";
    // No window of kContactVoiceSeconds holds more than kContactVoices starts of the pop.
    const int window = static_cast<int>(BubbleMain::kContactVoiceSeconds * 60);
    for (size_t i = 0; i < pops.size(); ++i) {
        const auto inWindow = std::count_if(pops.begin() + i, pops.end(),
                                            [&](int f) { return f < pops[i] + window; });
        EXPECT_LE(inWindow, BubbleMain::kContactVoices) << "pops from frame " << pops[i];
    }
}

}  // namespace
