// The board's limit on contact sounds: a few starts within a short window, then silence until
// the oldest start is out of the window.
#include <gtest/gtest.h>

#include "game/SoundVoices.h"

namespace {

TEST(SoundVoicesTest, AFewStartsWithinTheWindowAndNoMore) {
    SoundVoices voices(3, 0.15);
    const struct {
        double at;
        bool plays;
    } starts[] = {{0.00, true}, {0.00, true},  {0.01, true},   {0.05, false}, {0.149, false},
                  {0.15, true}, {0.155, true}, {0.156, false}, {0.16, true},  {1.0, true},
                  {1.0, true},  {1.0, true},   {1.0, false}};
    for (const auto& s : starts) EXPECT_EQ(voices.mayStart(s.at), s.plays) << s.at;
}

TEST(SoundVoicesTest, AClockThatGoesBackStartsAfresh) {
    SoundVoices voices(1, 0.5);
    EXPECT_TRUE(voices.mayStart(10.0));
    EXPECT_FALSE(voices.mayStart(10.1));
    EXPECT_TRUE(voices.mayStart(2.0)) << "a new game's clock";
}

}  // namespace
