// The sounds the game plays: each is a WAV file (PCM, mono, 22050 Hz, 16-bit) under the name the
// game uses, whatever that name ends in, audible, and short; the music is a loop of at most 20 s.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "AssetFiles.h"

using namespace assets_test;

namespace {

struct Sound {
    const char* name;
    double maxSeconds;
};

const Sound kSounds[] = {
    {"sound/pop.aac", 0.5},        {"sound/bursting_1.mp3", 2}, {"sound/bursting_2.mp3", 2},
    {"sound/water_splash.mp3", 2}, {"sound/spark.aac", 2},      {"sound/tick.mp3", 0.5},
    {"sound/wow.mp3", 3},          {"sound/gee.mp3", 3},        {"sound/Oooo.mp3", 3},
    {"sound/ahhh.mp3", 3},         {"sound/ohhh.mp3", 3},       {"sound/cheering.mp3", 4},
    {"sound/fail.mp3", 4},         {"sound/logosound.aac", 5},  {"sound/game_sound.aac", 20},
    {"sound/lost.mp3", 0.6},
};

}  // namespace

TEST(GeneratedSounds, EverySoundIsAnAudiblePcmWave) {
    for (const Sound& s : kSounds) {
        SCOPED_TRACE(s.name);
        std::string bytes = readFile(buildAssets() + s.name);
        ASSERT_FALSE(bytes.empty()) << "missing";
        WavInfo wav = readWav(bytes);
        ASSERT_TRUE(wav.valid) << wav.error;
        EXPECT_EQ(wav.format, 1);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 22050u);
        EXPECT_EQ(wav.bits, 16);
        EXPECT_GT(wav.seconds(), 0.05);
        EXPECT_LE(wav.seconds(), s.maxSeconds);
        int peak = 0;
        for (int16_t v : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 32767 / 4) << "nearly silent";
    }
}

// The music loops, so it must be long enough not to nag.
TEST(GeneratedSounds, MusicIsALoopOfSeveralBars) {
    WavInfo wav = readWav(readFile(buildAssets() + "sound/game_sound.aac"));
    ASSERT_TRUE(wav.valid) << wav.error;
    EXPECT_GE(wav.seconds(), 8.0);
}
