// The desktop's sound on SDL_mixer: what plays and at which mixer volume, following the game's
// volumes; sound files under the game's names whatever their extension says; no audio device
// means a silent game with one log line that still runs to the title menu.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LaunchedGame.h"
#include "TempWritableDir.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/SdlAudioBackend.h"
#include "shell/MainScene.h"

using engine::AudioEngine;
using engine::SdlAudioBackend;

namespace {

// A second of a square tone (quiet unless a level is given) as 16-bit mono PCM in a WAV
// container.
void writeTone(const std::string& path, int16_t level = 800) {
    const uint32_t rate = 22050, samples = rate;
    std::vector<int16_t> pcm(samples);
    for (uint32_t i = 0; i < samples; ++i)
        pcm[i] = static_cast<int16_t>((i / 25) % 2 ? level : -level);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + samples * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(samples * 2);
    out.write(reinterpret_cast<const char*>(pcm.data()), samples * 2);
}

int countLines(const engine::LogCapture& capture, const std::string& text) {
    int n = 0;
    for (const std::string& line : capture.lines())
        if (line.find(text) != std::string::npos) ++n;
    return n;
}

class DesktopSoundTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        AudioEngine::getInstance()->reset();
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(dir.path(), true);
    }
    void TearDown() override {
        AudioEngine::getInstance()->setBackend(nullptr);
        AudioEngine::getInstance()->reset();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }
    TempWritableDir dir;

  private:
    std::vector<std::string> savedPaths_;
};

TEST_F(DesktopSoundTest, EffectsAndMusicPlayAtTheGamesVolumesAndFollowTheirChanges) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // WAV data under the game's own names: the mixer goes by the content, not the extension.
    writeTone(dir.file("sound/pop.aac"));
    writeTone(dir.file("sound/game_sound.aac"));
    writeTone(dir.file("sound/bursting_1.mp3"));
    auto backend = SdlAudioBackend::open();
    ASSERT_TRUE(backend);
    SdlAudioBackend* mixer = backend.get();
    auto* audio = AudioEngine::getInstance();
    audio->setBackend(std::move(backend));

    audio->setEffectsVolume(0.7f);
    audio->setBackgroundMusicVolume(0.3f);
    // Looping, so that each is still playing when its volume is read.
    unsigned pop = audio->playEffect("sound/pop.aac", true);
    unsigned burst = audio->playEffect("sound/bursting_1.mp3", true, 1.f, 0.f, 0.5f);
    audio->playBackgroundMusic("sound/game_sound.aac", true);
    struct Expect {
        unsigned id;
        int volume;
    };
    EXPECT_EQ(mixer->effectChannelVolume(pop), 90);    // 0.7 of 128
    EXPECT_EQ(mixer->effectChannelVolume(burst), 45);  // gain 0.5 on top
    EXPECT_EQ(mixer->musicMixerVolume(), 38);          // 0.3 of 128
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());

    // Sound off in the settings: what plays now goes quiet too.
    audio->setEffectsVolume(0.f);
    audio->setBackgroundMusicVolume(0.f);
    EXPECT_EQ(mixer->effectChannelVolume(pop), 0);
    EXPECT_EQ(mixer->musicMixerVolume(), 0);

    audio->stopEffect(pop);
    EXPECT_EQ(mixer->effectChannelVolume(pop), -1);
    EXPECT_EQ(mixer->effectChannelVolume(burst), 0);
    audio->stopBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

// Every channel and the music at once, each a full-scale tone at full volume: the sum is many
// times full scale, and what reaches the device still never clips.
TEST_F(DesktopSoundTest, TheMixNeverClipsHoweverManyVoicesSoundAtOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    writeTone(dir.file("sound/loud.wav"), 32767);
    auto backend = SdlAudioBackend::open();
    ASSERT_TRUE(backend);
    SdlAudioBackend* mixer = backend.get();
    auto* audio = AudioEngine::getInstance();
    audio->setBackend(std::move(backend));
    audio->setEffectsVolume(1.f);
    audio->setBackgroundMusicVolume(1.f);
    audio->playBackgroundMusic("sound/loud.wav", true);
    for (int i = 0; i < SdlAudioBackend::kChannels + 4; ++i)
        audio->playEffect("sound/loud.wav", true);
    // The dummy device takes its buffers on its own thread; wait until it has taken some.
    for (int wait = 0; wait < 200 && mixer->loudestOutput() < 30000; ++wait) SDL_Delay(5);
    EXPECT_GE(mixer->loudestOutput(), 30000) << "the tones reached the device at full loudness";
    EXPECT_LE(mixer->loudestOutput(), static_cast<int>(0.98f * 32767.f + 0.5f));
    audio->stopAllEffects();
    audio->stopBackgroundMusic();
}

TEST_F(DesktopSoundTest, MissingSoundPlaysNothingAndIsLoggedOnce) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = SdlAudioBackend::open();
    ASSERT_TRUE(backend);
    SdlAudioBackend* mixer = backend.get();
    AudioEngine::getInstance()->setBackend(std::move(backend));
    engine::LogCapture capture;
    unsigned first = AudioEngine::getInstance()->playEffect("sound/none.mp3", true);
    AudioEngine::getInstance()->playEffect("sound/none.mp3", true);
    AudioEngine::getInstance()->playBackgroundMusic("sound/nomusic.aac", true);
    AudioEngine::getInstance()->playBackgroundMusic("sound/nomusic.aac", true);
    EXPECT_EQ(mixer->effectChannelVolume(first), -1);
    EXPECT_EQ(countLines(capture, "sound/none.mp3"), 1);
    EXPECT_EQ(countLines(capture, "sound/nomusic.aac"), 1);
}

// Every sound the game plays, by the names it plays them under: each is found through the search
// paths and SDL_mixer reads it (the music as a stream, the rest as effects).
TEST_F(DesktopSoundTest, EverySoundTheGameNamesExistsAndTheMixerReadsIt) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = SdlAudioBackend::open();
    ASSERT_TRUE(backend);
    const char* const effects[] = {
        "sound/pop.aac",        "sound/logosound.aac",    "sound/spark.aac", "sound/bursting_1.mp3",
        "sound/bursting_2.mp3", "sound/water_splash.mp3", "sound/tick.mp3",  "sound/wow.mp3",
        "sound/gee.mp3",        "sound/Oooo.mp3",         "sound/ahhh.mp3",  "sound/ohhh.mp3",
        "sound/cheering.mp3",   "sound/fail.mp3",
    };
    for (const char* name : effects) {
        std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
        ASSERT_FALSE(path.empty()) << name << " is missing";
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        EXPECT_NE(chunk, nullptr) << name << ": " << Mix_GetError();
        if (chunk) {
            EXPECT_GT(chunk->alen, 0u) << name;
            Mix_FreeChunk(chunk);
        }
    }
    std::string music =
        engine::FileUtils::getInstance()->fullPathForFilename("sound/game_sound.aac");
    ASSERT_FALSE(music.empty());
    Mix_Music* tune = Mix_LoadMUS(music.c_str());
    EXPECT_NE(tune, nullptr) << Mix_GetError();
    if (tune) Mix_FreeMusic(tune);
}

TEST_F(DesktopSoundTest, WithoutAnAudioDeviceTheGameRunsSilentToTheTitleMenu) {
    setenv("SDL_AUDIODRIVER", "no-such-device", 1);
    engine::LogCapture capture;
    EXPECT_FALSE(SdlAudioBackend::open());
    EXPECT_FALSE(SdlAudioBackend::open());
    EXPECT_EQ(countLines(capture, "audio:"), 1);
    EXPECT_NE(dynamic_cast<engine::SilentAudioBackend*>(AudioEngine::getInstance()->getBackend()),
              nullptr);

    LaunchedGame game;
    ASSERT_TRUE(game.launch());
    auto* director = engine::Director::getInstance();
    auto showsTitleMenu = [&] {
        engine::Scene* scene = director->getRunningScene();
        if (!scene) return false;
        for (engine::Node* child : scene->getChildren())
            if (dynamic_cast<MainScene*>(child)) return true;
        return false;
    };
    // Splash and poster take five seconds each, with two half-second fades.
    int frame = 0;
    for (; frame < 1200 && !showsTitleMenu() && !director->isEnded(); ++frame)
        director->mainLoop(1.f / 60);
    EXPECT_TRUE(showsTitleMenu()) << "after " << frame << " frames";
    EXPECT_FALSE(AudioEngine::getInstance()->played().empty());  // the game did ask for sounds
}

}  // namespace
