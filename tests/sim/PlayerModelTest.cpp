// The bot's player model against made-up shot trials: what it picks, how a casual player misses,
// and that the expert repeats itself.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "hosts/sim/PlayerModel.h"

using sim::Aim;
using sim::PlayerModel;
using sim::Skill;
using sim::Trial;

namespace {

Trial lost() {
    return {};
}
Trial miss(float height = 1000.f) {
    Trial t;
    t.hit = true;
    t.height = height;
    return t;
}
Trial pop(int popped, int dropped, int bounces = 0) {
    Trial t = miss();
    t.bounces = bounces;
    t.popped = popped;
    t.dropped = dropped;
    return t;
}

// A field where only the aims in [from, to] degrees give the trial; every other aim hits and
// pops nothing.
sim::ShotTrial window(double from, double to, Trial inside) {
    return [=](double degrees, bool) { return degrees >= from && degrees <= to ? inside : miss(); };
}

TEST(PlayerModelTest, SkillsParseByNameOrAimError) {
    struct Case {
        std::string text;
        bool good;
        Skill::Kind kind;
        double error;
    };
    const Case cases[] = {
        {"expert", true, Skill::Kind::EXPERT, 0.0}, {"casual", true, Skill::Kind::CASUAL, 1.5},
        {"2", true, Skill::Kind::CASUAL, 2.0},      {"0.75", true, Skill::Kind::CASUAL, 0.75},
        {"", false, Skill::Kind::EXPERT, 0.0},      {"pro", false, Skill::Kind::EXPERT, 0.0},
        {"-1", false, Skill::Kind::EXPERT, 0.0},    {"11", false, Skill::Kind::EXPERT, 0.0},
        {"1.5x", false, Skill::Kind::EXPERT, 0.0},  {"nan", false, Skill::Kind::EXPERT, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Skill skill;
        EXPECT_EQ(Skill::parse(c.text, skill), c.good);
        if (!c.good) continue;
        EXPECT_EQ(skill.kind, c.kind);
        EXPECT_DOUBLE_EQ(skill.aimErrorDegrees, c.error);
    }
}

TEST(PlayerModelTest, WhatAPlayerWantsMost) {
    // Each trial is wanted more than the next.
    const std::vector<Trial> order = {pop(3, 10),
                                      pop(8, 0),
                                      pop(3, 1),
                                      [] {
                                          Trial t = miss();
                                          t.electric = true;
                                          return t;
                                      }(),
                                      pop(3, 0),
                                      [] {
                                          Trial t = miss(1700.f);
                                          t.touching = 1;
                                          return t;
                                      }(),
                                      miss(1700.f),
                                      miss(900.f),
                                      lost()};
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_GT(PlayerModel::value(order[i]), PlayerModel::value(order[i + 1])) << i;
}

TEST(PlayerModelTest, TheExpertFindsANarrowWindowAndRepeatsItself) {
    const auto trial = window(12.0, 12.5, pop(4, 6));
    PlayerModel a(Skill::expert(), 1), b(Skill::expert(), 99);
    const Aim first = a.choose(trial, false);
    EXPECT_TRUE(first.found);
    EXPECT_GE(first.degrees, 12.0);
    EXPECT_LE(first.degrees, 12.5);
    for (int i = 0; i < 5; ++i) {
        const Aim again = b.choose(trial, false);
        EXPECT_EQ(again.degrees, first.degrees);
        EXPECT_EQ(again.swap, first.swap);
    }
}

TEST(PlayerModelTest, NoAimThatHitsIsNoAimFound) {
    PlayerModel player(Skill::expert(), 1);
    EXPECT_FALSE(player.choose([](double, bool) { return lost(); }, true).found);
}

TEST(PlayerModelTest, ASwapIsTakenOnlyWhenThePreviewDoesBetter) {
    PlayerModel player(Skill::expert(), 1);
    auto previewPops = [](double degrees, bool swap) {
        return swap && degrees == 0.0 ? pop(3, 0) : miss();
    };
    EXPECT_TRUE(player.choose(previewPops, true).swap);
    EXPECT_FALSE(player.choose(previewPops, false).swap);
    auto both = [](double degrees, bool) { return degrees == 0.0 ? pop(3, 0) : miss(); };
    EXPECT_FALSE(player.choose(both, true).swap);
}

// The casual player aims at the same window and misses it by a normal error of the given
// deviation: over many shots the spread matches, and the mean stays on the aim.
TEST(PlayerModelTest, ACasualPlayerMissesByAHumanAimError) {
    for (double deviation : {1.0, 1.5, 2.0}) {
        SCOPED_TRACE(deviation);
        PlayerModel player(Skill::casual(deviation), 7);
        const auto trial = window(20.0, 20.0, pop(3, 0));
        double sum = 0, squares = 0, widest = 0;
        const int shots = 4000;
        for (int i = 0; i < shots; ++i) {
            const double error = player.choose(trial, false).degrees - 20.0;
            sum += error;
            squares += error * error;
            widest = std::max(widest, std::fabs(error));
        }
        const double mean = sum / shots;
        const double spread = std::sqrt(squares / shots - mean * mean);
        EXPECT_NEAR(mean, 0.0, 0.1);
        EXPECT_NEAR(spread, deviation, 0.1 * deviation);
        EXPECT_LE(widest, 3.0 * deviation + 1e-9);
        EXPECT_GT(widest, 2.0 * deviation);
    }
}

TEST(PlayerModelTest, ACasualPlayerSometimesTakesTheSafeDirectShot) {
    // The best shot banks off a wall at 60 degrees; a lesser direct one waits at -10.
    auto trial = [](double degrees, bool) {
        if (degrees == 60.0) return pop(6, 5, 1);
        if (degrees == -10.0) return pop(3, 0, 0);
        return miss();
    };
    PlayerModel casual(Skill::casual(0.0), 3);
    int direct = 0, bank = 0;
    for (int i = 0; i < 1000; ++i) {
        const double degrees = casual.choose(trial, false).degrees;
        direct += degrees == -10.0;
        bank += degrees == 60.0;
    }
    EXPECT_EQ(direct + bank, 1000);
    EXPECT_NEAR(direct / 1000.0, Skill::kCasualSafeShotChance, 0.05);
    PlayerModel expert(Skill::expert(), 3);
    EXPECT_EQ(expert.choose(trial, false).degrees, 60.0);
}

TEST(PlayerModelTest, TheSameSeedGivesTheSameCasualGame) {
    const auto trial = window(-30.0, -29.0, pop(5, 2));
    PlayerModel a(Skill::casual(), 42), b(Skill::casual(), 42), c(Skill::casual(), 43);
    bool differs = false;
    for (int i = 0; i < 20; ++i) {
        const double x = a.choose(trial, true).degrees;
        EXPECT_EQ(x, b.choose(trial, true).degrees);
        differs = differs || x != c.choose(trial, true).degrees;
    }
    EXPECT_TRUE(differs);
}

TEST(PlayerModelTest, EachLevelOfASeedHasAPlayerOfItsOwn) {
    // The seeds of the tuning and validation sets on every level: no two games share a player.
    std::set<unsigned> seen;
    for (long long seed : {1LL, 2LL, 8LL, 9LL, 40LL, 1001LL, 1080LL})
        for (int level = 1; level <= 60; ++level) seen.insert(PlayerModel::seedFor(seed, level));
    EXPECT_EQ(seen.size(), 7u * 60u);
    EXPECT_EQ(PlayerModel::seedFor(9, 12), PlayerModel::seedFor(9, 12));

    // And the same seed misses otherwise on two levels.
    const auto trial = window(-30.0, -29.0, pop(5, 2));
    PlayerModel one(Skill::casual(), PlayerModel::seedFor(5, 1));
    PlayerModel two(Skill::casual(), PlayerModel::seedFor(5, 2));
    bool differs = false;
    for (int i = 0; i < 20; ++i)
        differs = differs || one.choose(trial, true).degrees != two.choose(trial, true).degrees;
    EXPECT_TRUE(differs);
}

}  // namespace
