// The bot's player model against made-up shot trials: what it picks, how a casual player misses,
// and that the expert repeats itself.
#include <gtest/gtest.h>

#include <algorithm>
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
// Made-up shots fly the reference path unless a case says otherwise.
Trial miss(float height = 1000.f) {
    Trial t;
    t.hit = true;
    t.height = height;
    t.path = PlayerModel::kReferencePath;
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
    // The lambda copies the bounds and the trial, so it stays valid after window() returns. Both
    // ends are inclusive: window(20.0, 20.0, ...) leaves exactly one good angle, which the search
    // must try as exactly 20.0.
    return [=](double degrees, bool) { return degrees >= from && degrees <= to ? inside : miss(); };
}

TEST(PlayerModelTest, SkillsParseByNameOrAimError) {
    struct Case {
        std::string text;
        bool good;
        Skill::Kind kind;
        double error;
    };
    // Rows with good set to false carry filler in kind and error, which the loop does not compare.
    // They cover an empty text, an unknown name, numbers out of range on both sides, trailing
    // letters and nan.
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

// Dropped bubbles weigh more than popped ones: 3 popped with 10 dropped beat 8 popped with none.
// An electric hit that pops nothing falls between pop(3, 1) and pop(3, 0).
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
    // Comparing neighbours is enough, since a greater-than chain orders the whole list. A new
    // trial must go in at its rank, not at the end.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        EXPECT_GT(PlayerModel::value(order[i]), PlayerModel::value(order[i + 1])) << i;
}

// The window is half a degree wide, so a search with coarser steps could pass over it. Seeds 1 and
// 99 differ on purpose: the expert's aim must not depend on the seed, nor change from one call to
// the next.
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

// The second argument of choose() says whether a swap is allowed. With it false the better preview
// must be passed over, and when both bubbles do equally well the tie goes to not swapping.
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
            // Only 20.0 pops anything, so the player picks that angle first and the error is added
            // afterwards. The difference from 20 is therefore the error alone.
            const double error = player.choose(trial, false).degrees - 20.0;
            sum += error;
            squares += error * error;
            widest = std::max(widest, std::fabs(error));
        }
        const double mean = sum / shots;
        // Standard deviation from running sums: the mean of the squares less the square of the
        // mean.
        const double spread = std::sqrt(squares / shots - mean * mean);
        EXPECT_NEAR(mean, 0.0, 0.1);
        EXPECT_NEAR(spread, deviation, 0.1 * deviation);
        // Errors are bounded at three deviations, and 1e-9 absorbs the rounding of the
        // subtraction. The next check wants some beyond two: about 4.5% of normal draws lie there,
        // roughly 180 of 4000.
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
    // An aim error of 0 leaves the chosen angles exact, so the == comparisons below can tell the
    // two shots apart.
    PlayerModel casual(Skill::casual(0.0), 3);
    int direct = 0, bank = 0;
    for (int i = 0; i < 1000; ++i) {
        const double degrees = casual.choose(trial, false).degrees;
        direct += degrees == -10.0;
        bank += degrees == 60.0;
    }
    // No third angle may turn up. For 1000 draws the share's standard deviation is at most about
    // 0.016, so the tolerance of 0.05 is some three deviations wide.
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
        // Once differs is true the || no longer calls c, which is fine because one different aim
        // is enough. Players a and b must both be called on each pass, or their random sequences
        // would fall out of step.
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
    // More players on one board: each its own, player 0 the game's own.
    EXPECT_EQ(PlayerModel::seedFor(9, 12, 0), PlayerModel::seedFor(9, 12));
    std::set<unsigned> players;
    for (int player = 0; player < 16; ++player) players.insert(PlayerModel::seedFor(9, 12, player));
    EXPECT_EQ(players.size(), 16u);

    // And the same seed misses otherwise on two levels.
    const auto trial = window(-30.0, -29.0, pop(5, 2));
    PlayerModel one(Skill::casual(), PlayerModel::seedFor(5, 1));
    PlayerModel two(Skill::casual(), PlayerModel::seedFor(5, 2));
    bool differs = false;
    for (int i = 0; i < 20; ++i)
        differs = differs || one.choose(trial, true).degrees != two.choose(trial, true).degrees;
    EXPECT_TRUE(differs);
}

TEST(PlayerModelTest, TheAimErrorGrowsWithThePathAndEveryBounce) {
    struct Case {
        double path;
        int bounces;
        double deviation;  // for an aim error of 2 degrees
    };
    const Case cases[] = {
        {PlayerModel::kReferencePath, 0, 2.0},
        {2 * PlayerModel::kReferencePath, 0, 3.0},
        {0.5 * PlayerModel::kReferencePath, 0, 1.5},
        {PlayerModel::kReferencePath, 1, 2.0 * (1 + PlayerModel::kBounceError)},
        {PlayerModel::kReferencePath, 2, 2.0 * (1 + 2 * PlayerModel::kBounceError)},
        {2 * PlayerModel::kReferencePath, 1, 3.0 * (1 + PlayerModel::kBounceError)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.path << " " << c.bounces);
        Trial t = pop(3, 0, c.bounces);
        t.path = c.path;
        EXPECT_NEAR(PlayerModel::aimDeviation(2.0, t), c.deviation, 1e-9);
        EXPECT_EQ(PlayerModel::aimDeviation(0.0, t), 0.0);
    }

    // And a casual player misses a long bank shot by that much more.
    Trial far = pop(3, 0, 1);
    far.path = 2 * PlayerModel::kReferencePath;
    Skill banker = Skill::casual(1.0);
    banker.safeShotChance = 0.0;
    PlayerModel player(banker, 11);
    double squares = 0;
    const int shots = 4000;
    for (int i = 0; i < shots; ++i) {
        const double error = player.choose(window(20.0, 20.0, far), false).degrees - 20.0;
        squares += error * error;
    }
    EXPECT_NEAR(std::sqrt(squares / shots), PlayerModel::aimDeviation(1.0, far), 0.1);
}

TEST(PlayerModelTest, ACasualPlayerAimsAtTheMiddleOfTheWindow) {
    // Aims 10 to 14 pop; the expert takes the first, a person the middle.
    PlayerModel casual(Skill::casual(0.0), 5), expert(Skill::expert(), 5);
    const auto trial = window(10.0, 14.0, pop(4, 0));
    EXPECT_EQ(casual.choose(trial, false).degrees, 12.0);
    EXPECT_EQ(expert.choose(trial, false).degrees, 10.0);
    // Of two windows of the same shot the wider one.
    auto two = [](double degrees, bool) {
        return (degrees >= -30 && degrees <= -29) || (degrees >= 40 && degrees <= 44) ? pop(4, 0)
                                                                                      : miss();
    };
    EXPECT_EQ(casual.choose(two, false).degrees, 42.0);
}

TEST(PlayerModelTest, OfEquallyGoodShotsTheExpertBanksTheFewestTimes) {
    // The same pop at -60 off two walls, at -40 off one and at 20 straight; the same cell from
    // every aim, so the look-ahead sees one outcome with the fewest bounces. A second, lesser
    // outcome keeps the look-ahead going.
    auto trial = [](double degrees, bool) {
        if (degrees == -60.0) return pop(4, 2, 2);
        if (degrees == -40.0) return pop(4, 2, 1);
        if (degrees == 20.0) return pop(4, 2, 0);
        if (degrees == 30.0) {
            Trial other = pop(3, 0, 0);
            other.x = 500.f;
            return other;
        }
        return miss();
    };
    auto nothingNext = [](double, bool) { return std::vector<Trial>{miss()}; };
    PlayerModel expert(Skill::expert(), 4);
    EXPECT_EQ(expert.choose(trial, false).degrees, 20.0);
    EXPECT_EQ(expert.choose(trial, false, nothingNext).degrees, 20.0);
}

TEST(PlayerModelTest, ACasualPlayerPrefersDirectShotsAndSeesNoLongBank) {
    struct Case {
        const char* name;
        Trial bank;    // at 50 degrees
        Trial direct;  // at -5 degrees
        double casualTakes, expertTakes;
    };
    const Case cases[] = {
        {"a bank pop against a direct shot that pops nothing", pop(3, 0, 1), miss(1700.f), 50.0,
         50.0},
        {"a bank pop a little better than a direct pop", pop(4, 1, 1), pop(3, 0, 0), -5.0, 50.0},
        {"a bank pop that drops far more", pop(4, 6, 1), pop(3, 0, 0), 50.0, 50.0},
        {"three bounces are not seen", pop(6, 6, 3), miss(1700.f), -5.0, 50.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto trial = [&c](double degrees, bool) {
            if (degrees == 50.0) return c.bank;
            if (degrees == -5.0) return c.direct;
            Trial lower = miss(900.f);
            lower.bounces = degrees > 45.0 || degrees < -45.0 ? 1 : 0;
            return lower;
        };
        Skill steady = Skill::casual(0.0);
        steady.safeShotChance = 0.0;
        PlayerModel casual(steady, 2), expert(Skill::expert(), 2);
        EXPECT_EQ(casual.choose(trial, false).degrees, c.casualTakes);
        EXPECT_EQ(expert.choose(trial, false).degrees, c.expertTakes);
    }
}

// The expert looks one shot further: a shot at 10 degrees pops nothing but sets up a next shot
// that pops three and drops some; at 0 a pop of three now leaves nothing for the next. A bubble
// the next shot takes counts half of one taken now, so the pop is put off only for a drop of
// four or more. A casual player is told the same and takes the pop.
TEST(PlayerModelTest, TheExpertPutsAPopOffOnlyToSetUpAFarLargerOne) {
    struct Case {
        int dropped;  // by the next shot after the set-up
        double expertTakes;
    };
    const Case cases[] = {{0, 0.0}, {1, 0.0}, {3, 0.0}, {4, 10.0}, {8, 10.0}};
    auto trial = [](double degrees, bool) {
        if (degrees == 0.0) return pop(3, 0);
        return degrees == 10.0 ? miss(1700.f) : miss(900.f);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dropped);
        sim::NextShot next = [&c](double degrees, bool) {
            return degrees == 10.0 ? std::vector<Trial>{pop(3, c.dropped)}
                                   : std::vector<Trial>{miss(900.f)};
        };
        PlayerModel expert(Skill::expert(), 1);
        EXPECT_EQ(expert.choose(trial, false, next).degrees, c.expertTakes);
        EXPECT_EQ(expert.choose(trial, false).degrees, 0.0) << "without the look-ahead";
        Skill steady = Skill::casual(0.0);
        steady.safeShotChance = 0.0;
        PlayerModel casual(steady, 1);
        EXPECT_EQ(casual.choose(trial, false, next).degrees, 0.0);
    }
}

// A shot that clears the board is worth more than any plan that leaves bubbles.
TEST(PlayerModelTest, TheExpertTakesAShotThatClearsTheBoard) {
    auto trial = [](double degrees, bool) {
        if (degrees == 0.0) return pop(3, 0);
        return degrees == 20.0 ? pop(3, 1) : miss(900.f);
    };
    sim::NextShot next = [](double degrees, bool) {
        if (degrees == 0.0) return std::vector<Trial>{};
        return std::vector<Trial>{pop(3, 20)};
    };
    PlayerModel expert(Skill::expert(), 1);
    EXPECT_EQ(expert.choose(trial, false).degrees, 20.0);
    EXPECT_EQ(expert.choose(trial, false, next).degrees, 0.0);
}

TEST(PlayerModelTest, APersonTakesItsTimeAndTheExpertNone) {
    PlayerModel casual(Skill::casual(), 8), expert(Skill::expert(), 8);
    double least = 1e9, most = 0, sum = 0;
    for (int i = 0; i < 2000; ++i) {
        const double t = casual.thinkSeconds();
        least = std::min(least, t);
        most = std::max(most, t);
        sum += t;
        EXPECT_EQ(expert.thinkSeconds(), 0.0);
    }
    EXPECT_GE(least, PlayerModel::kThinkLeast);
    EXPECT_LT(least, PlayerModel::kThinkLeast + 0.05);
    EXPECT_LE(most, PlayerModel::kThinkMost);
    EXPECT_GT(most, PlayerModel::kThinkMost - 0.05);
    EXPECT_NEAR(sum / 2000, (PlayerModel::kThinkLeast + PlayerModel::kThinkMost) / 2, 0.05);
    // Thinking draws nothing the aims use: the same seed aims alike with or without it.
    PlayerModel a(Skill::casual(), 4), b(Skill::casual(), 4);
    const auto trial = window(-20.0, -18.0, pop(3, 0));
    for (int i = 0; i < 10; ++i) {
        b.thinkSeconds();
        EXPECT_EQ(a.choose(trial, false).degrees, b.choose(trial, false).degrees);
    }
}

}  // namespace

#ifdef __GLIBCXX__
// The model draws by itself what GCC's library draws from the same generator, so the browser's
// difficulty worker (another C++ library) plays the desktop's games: a person's think times
// here, its aim errors in the browser test against kolbaro-sim difficulty.
TEST(PlayerModelTest, APersonsDrawsAreThoseOfGccsLibrary) {
    for (unsigned seed : {1u, 8u, 123456789u}) {
        PlayerModel casual(Skill::casual(), seed);
        std::mt19937 generator(seed ^ 0x5bd1e995u);  // the think times' own generator
        for (int i = 0; i < 200; ++i) {
            std::uniform_real_distribution<double> seconds(PlayerModel::kThinkLeast,
                                                           PlayerModel::kThinkMost);
            ASSERT_EQ(casual.thinkSeconds(), seconds(generator)) << "seed " << seed << ", " << i;
        }
    }
}
#endif
