// The limiter behind the desktop's mix: a mix made at 1 / headroom of its loudness comes back at
// full loudness when it fits, and never past the ceiling when it does not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/audio/MixLimiter.h"

namespace {

TEST(MixLimiterTest, AMixThatFitsComesBackAtFullLoudness) {
    engine::MixLimiter limiter(4.f);
    std::vector<int16_t> samples = {1000, -1000, 8000, -8000, 0};
    limiter.process(samples.data(), samples.size());
    EXPECT_EQ(samples, (std::vector<int16_t>{4000, -4000, 32000, -32000, 0}));
    EXPECT_FLOAT_EQ(limiter.getGain(), 1.f);
}

// Twenty full-scale voices mixed at a twentieth each: their sum is 20 times full scale.
TEST(MixLimiterTest, NoSampleEverPassesTheCeiling) {
    const int ceiling = static_cast<int>(0.98f * 32767.f + 0.5f);
    const struct {
        const char* name;
        int16_t level;  // of the mixed samples, at 1/headroom
    } cases[] = {{"just fits", 8000}, {"twice too loud", 16000}, {"far too loud", 32767}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MixLimiter limiter(4.f);
        for (int buffer = 0; buffer < 50; ++buffer) {
            std::vector<int16_t> samples(512);
            for (size_t i = 0; i < samples.size(); ++i)
                samples[i] = static_cast<int16_t>(i % 2 ? c.level : -c.level);
            limiter.process(samples.data(), samples.size());
            for (int16_t s : samples) ASSERT_LE(std::abs(static_cast<int>(s)), ceiling);
        }
        EXPECT_LE(limiter.getLoudest(), ceiling);
        EXPECT_GE(limiter.getLoudest(), std::min(ceiling, 4 * c.level) - 1);
    }
}

// After a loud moment the gain comes back, so the quiet sound after it is not left quiet.
TEST(MixLimiterTest, TheGainRecoversAfterALoudBuffer) {
    engine::MixLimiter limiter(4.f);
    std::vector<int16_t> loud(256, 32767);
    limiter.process(loud.data(), loud.size());
    EXPECT_LT(limiter.getGain(), 0.3f);
    for (int buffer = 0; buffer < 40; ++buffer) {
        std::vector<int16_t> quiet(1024, 1000);
        limiter.process(quiet.data(), quiet.size());
    }
    EXPECT_GT(limiter.getGain(), 0.99f);
}

}  // namespace
