// The engine's shared random engine: seeding replays the draws, and integer draws cover both ends
// of their range and nothing outside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "engine/base/Random.h"

namespace {

// Each test puts a generator into a known state with seed or seedAll, draws from it, and compares
// the result with a second run or a known range. Three sources are covered: the shared engine
// behind randomInt, the C library's lrand48 and the cosmetic draws. Their state outlives a test,
// so a helper or test seeds before it draws and none relies on the order in which tests run.
std::vector<int> draws(unsigned seed, int count) {
    engine::random::seed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(engine::random::randomInt(-500, 500));
    return values;
}

TEST(Random, SameSeedReplaysTheSameDraws) {
    EXPECT_EQ(draws(42, 50), draws(42, 50));
    EXPECT_NE(draws(42, 50), draws(43, 50));
}

TEST(Random, SharedEngineIsTheOneTheDrawsUse) {
    engine::random::seed(7);
    unsigned first = engine::random::engine()();
    engine::random::seed(7);
    EXPECT_EQ(engine::random::engine()(), first);
}

// lo may be greater than hi: 5 and 2 must draw from 2 to 5, just as 2 and 5 would.
struct RangeCase {
    int lo, hi;
    int expectedLow, expectedHigh;
};

TEST(Random, DrawsCoverTheWholeInclusiveRange) {
    for (RangeCase c : {RangeCase{-1, 1, -1, 1}, RangeCase{3, 3, 3, 3}, RangeCase{5, 2, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        engine::random::seed(1);
        std::set<int> seen;
        // At most four values are possible, so 500 draws leave practically no chance of missing
        // one, and the fixed seed makes the outcome repeatable.
        for (int i = 0; i < 500; ++i) seen.insert(engine::random::randomInt(c.lo, c.hi));
        EXPECT_EQ(*seen.begin(), c.expectedLow);
        EXPECT_EQ(*seen.rbegin(), c.expectedHigh);
        // Together with the two ends, the count rules out gaps: for 5 and 2 it must be 5 - 2 + 1 =
        // 4.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.expectedHigh - c.expectedLow + 1));
    }
}

// The colours a board would draw after seedAll: lrand48 modulo the number of colours.
std::vector<long> colourDraws(long long seed, long colours, int count) {
    engine::random::seedAll(seed);
    std::vector<long> values;
    for (int i = 0; i < count; ++i) values.push_back(lrand48() % colours);
    return values;
}

TEST(Random, EverySeedDrawsItsOwnColours) {
    // Seeds one apart, eight apart and far apart: all must start their own sequence.
    for (long colours : {3L, 4L, 5L, 8L}) {
        SCOPED_TRACE(colours);
        // A set drops duplicates, so 64 + 64 seeds give 128 entries only if no two sequences are
        // equal. Modulo 8 keeps just the low three bits of lrand48, where a linear congruential
        // generator is weakest and related seeds can coincide.
        std::set<std::vector<long>> seen;
        for (long long seed = 1; seed <= 64; ++seed) seen.insert(colourDraws(seed, colours, 40));
        for (long long seed = 1001; seed <= 1064; ++seed)
            seen.insert(colourDraws(seed, colours, 40));
        EXPECT_EQ(seen.size(), 128u);
    }
    EXPECT_EQ(colourDraws(9, 4, 40), colourDraws(9, 4, 40));
}

TEST(Random, CosmeticDrawsLeaveTheOtherDrawsAlone) {
    engine::random::seedAll(5);
    const long plain = lrand48();
    const unsigned plainEngine = engine::random::engine()();
    engine::random::seedAll(5);
    // Had these ten draws come from lrand48 or the shared engine, the next value there would no
    // longer match the one noted above.
    for (int i = 0; i < 10; ++i) engine::random::cosmeticInt(0, 4);
    EXPECT_EQ(lrand48(), plain);
    EXPECT_EQ(engine::random::engine()(), plainEngine);
}

TEST(Random, TheRunsSeedSeedsTheCosmeticDraws) {
    auto words = [](long long seed) {
        engine::random::seedAll(seed);
        std::vector<int> drawn;
        for (int i = 0; i < 20; ++i) drawn.push_back(engine::random::cosmeticInt(0, 4));
        return drawn;
    };
    EXPECT_EQ(words(3), words(3));
    EXPECT_NE(words(3), words(4));
}

}  // namespace
