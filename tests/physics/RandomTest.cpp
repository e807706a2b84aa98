// The engine's shared random engine: seeding replays the draws, and integer draws cover both ends
// of their range and nothing outside it.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/base/Random.h"

namespace {

// Seeds the shared engine before drawing from it, so a run of draws depends on its seed and not on
// which test ran earlier. draws() collects such a run for comparison; the other tests seed the
// engine themselves.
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
    // The first draw moved the engine on, so it is seeded again.
    engine::random::seed(7);
    EXPECT_EQ(engine::random::engine()(), first);
}

struct RangeCase {
    int lo, hi;
    int expectedLow, expectedHigh;
};

TEST(Random, DrawsCoverTheWholeInclusiveRange) {
    // The last range is given back to front and still means 2 to 5, four values; 500 draws should
    // leave none out.
    for (RangeCase c : {RangeCase{-1, 1, -1, 1}, RangeCase{3, 3, 3, 3}, RangeCase{5, 2, 2, 5}}) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
        engine::random::seed(1);
        std::set<int> seen;
        for (int i = 0; i < 500; ++i) seen.insert(engine::random::randomInt(c.lo, c.hi));
        EXPECT_EQ(*seen.begin(), c.expectedLow);
        EXPECT_EQ(*seen.rbegin(), c.expectedHigh);
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.expectedHigh - c.expectedLow + 1));
    }
}

}  // namespace
