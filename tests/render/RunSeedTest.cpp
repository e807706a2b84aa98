// The seed of a desktop launch: --seed when given, 1 off-screen, and otherwise a new one for each
// launch from the system's entropy, so two launches do not deal the same first game.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "hosts/desktop/RunSeed.h"

namespace {

TEST(RunSeedTest, GivenOffScreenOrDrawnForEachLaunch) {
    const auto entropy = [] { return uint64_t{41}; };
    const struct {
        const char* name;
        bool given;
        long long value;
        bool headless;
        long long seed;
    } cases[] = {{"--seed 5 in a window", true, 5, false, 5},
                 {"--seed 5 off-screen", true, 5, true, 5},
                 {"off-screen without --seed", false, 0, true, desktop::kOffscreenSeed},
                 {"a window without --seed: from the entropy", false, 0, false, 42}};
    for (const auto& c : cases)
        EXPECT_EQ(desktop::runSeed(c.given, c.value, c.headless, entropy), c.seed) << c.name;
    // Within 1 to 2^31 - 1 whatever the bits.
    EXPECT_EQ(desktop::runSeed(false, 0, false, [] { return ~uint64_t{0}; }),
              static_cast<long long>(~uint64_t{0} % 0x7fffffffULL) + 1);
    EXPECT_EQ(desktop::runSeed(false, 0, false, [] { return uint64_t{0x7ffffffe}; }), 0x7fffffffLL);
}

// The system's entropy: launches one after another get seeds of their own.
TEST(RunSeedTest, LaunchesWithoutASeedGetSeedsOfTheirOwn) {
    std::set<long long> seeds;
    for (int launch = 0; launch < 8; ++launch) seeds.insert(desktop::runSeed(false, 0, false));
    EXPECT_GT(seeds.size(), 1u);
    for (long long seed : seeds) {
        EXPECT_GE(seed, 1);
        EXPECT_LE(seed, 0x7fffffffLL);
    }
}

}  // namespace
