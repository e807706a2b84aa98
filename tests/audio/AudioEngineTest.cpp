/*
 * Drives the shared audio engine through its public calls and checks what it shows in return: the
 * record of played sounds, its volume and music state, and the calls that reach a backend.
 * ScriptBackend turns plays, stops and volume changes into text lines in a vector that the fixture
 * owns. Tests that attach no backend check the engine's own bookkeeping alone. The engine is a
 * singleton, so the fixture drops the backend and resets the engine before and after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

using namespace engine;

namespace {

// Writes every backend call as one line, so a test can read the order of calls.
class ScriptBackend : public AudioBackend {
  public:
    // Both pointers are borrowed and must outlive the backend. Without musicPlaying the backend
    // reports its music as playing for ever.
    explicit ScriptBackend(std::vector<std::string>* calls, bool* musicPlaying = nullptr)
        : calls_(calls), musicPlaying_(musicPlaying) {}
    void playEffect(unsigned id, const std::string& file, bool loop, float volume, float pitch,
                    float pan, float gain) override {
        add("effect " + std::to_string(id) + " " + file + " loop=" + std::to_string(loop) +
            " v=" + fmt(volume) + " p=" + fmt(pitch) + " pan=" + fmt(pan) + " g=" + fmt(gain));
    }
    void stopEffect(unsigned id) override { add("stop " + std::to_string(id)); }
    void stopAllEffects() override { add("stopAll"); }
    void playMusic(const std::string& file, bool loop, float volume) override {
        add("music " + file + " loop=" + std::to_string(loop) + " v=" + fmt(volume));
    }
    void stopMusic(bool releaseData) override {
        add("stopMusic release=" + std::to_string(releaseData));
    }
    // Writes no line, so asking for the state does not disturb the order of calls a test expects.
    // A test ends a track by setting the bool to false.
    bool isMusicPlaying() const override { return musicPlaying_ ? *musicPlaying_ : true; }
    void setEffectsVolume(float v) override { add("effectsVolume " + fmt(v)); }
    void setMusicVolume(float v) override { add("musicVolume " + fmt(v)); }

  private:
    // Two decimals keep float rounding out of the compared text: 0.7f gives "0.70".
    static std::string fmt(float v) {
        char buffer[32];
        snprintf(buffer, sizeof buffer, "%.2f", v);
        return buffer;
    }
    void add(const std::string& line) { calls_->push_back(line); }
    std::vector<std::string>* calls_;
    bool* musicPlaying_;
};

class AudioEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Dropped before the reset, so that the reset runs with no test backend attached.
        audio()->setBackend(nullptr);
        audio()->reset();
    }
    void TearDown() override {
        audio()->setBackend(nullptr);
        audio()->reset();
    }
    static AudioEngine* audio() { return AudioEngine::getInstance(); }
    // Owned by the fixture: TearDown's setBackend still calls the test's backend.
    std::vector<std::string> calls;
    // For the backend that a test replaces, kept apart from calls; it is a member for the same
    // reason.
    std::vector<std::string> oldCalls;
    // Read by ScriptBackend through a pointer, so it too must live as long as the backend.
    bool backendPlaying = true;
};

// The volumes change between the plays: the first effect must keep its 0.7 in the record although
// the effects volume is 0 by the end. It also pins the defaults of playEffect(): no loop, pitch 1,
// pan 0, gain 1.
TEST_F(AudioEngineTest, RecordsEachSoundWithTheVolumeInForceWhenItStarted) {
    audio()->setEffectsVolume(0.7f);
    audio()->setBackgroundMusicVolume(0.3f);
    audio()->playEffect("sound/pop.aac");
    audio()->playBackgroundMusic("sound/game_sound.aac", true);
    audio()->setEffectsVolume(0.f);
    // Silent at volume 0, yet it still enters the record as the third sound.
    audio()->playEffect("sound/splash.aac", true, 1.5f, -0.5f, 0.25f);

    const auto& played = audio()->played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].kind, "effect");
    EXPECT_EQ(played[0].file, "sound/pop.aac");
    EXPECT_FLOAT_EQ(played[0].volume, 0.7f);
    EXPECT_FALSE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].pitch, 1.f);
    EXPECT_FLOAT_EQ(played[0].pan, 0.f);
    EXPECT_FLOAT_EQ(played[0].gain, 1.f);

    EXPECT_EQ(played[1].kind, "music");
    EXPECT_EQ(played[1].file, "sound/game_sound.aac");
    EXPECT_FLOAT_EQ(played[1].volume, 0.3f);
    EXPECT_TRUE(played[1].loop);

    EXPECT_FLOAT_EQ(played[2].volume, 0.f);
    EXPECT_TRUE(played[2].loop);
    EXPECT_FLOAT_EQ(played[2].pitch, 1.5f);
    EXPECT_FLOAT_EQ(played[2].pan, -0.5f);
    EXPECT_FLOAT_EQ(played[2].gain, 0.25f);
}

TEST_F(AudioEngineTest, VolumesAreClampedToTheUnitRange) {
    struct Case {
        float set;
        float expected;
    };
    // NaN compares false with every number, so a clamp made of plain comparisons could let it
    // through; here it must come out as 0.
    const Case cases[] = {{-0.5f, 0.f}, {0.f, 0.f}, {0.3f, 0.3f},
                          {1.f, 1.f},   {7.f, 1.f}, {std::nanf(""), 0.f}};
    for (const Case& c : cases) {
        audio()->setEffectsVolume(c.set);
        audio()->setBackgroundMusicVolume(c.set);
        EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), c.expected) << c.set;
        EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), c.expected) << c.set;
    }
}

// Id 0 stands for "nothing was started", so real effects must not get it. The empty music name
// leaves no record either: the count stays at the two effects.
TEST_F(AudioEngineTest, EffectIdsAreDistinctAndAnEmptyNamePlaysNothing) {
    unsigned first = audio()->playEffect("a.aac");
    unsigned second = audio()->playEffect("b.aac");
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(audio()->playEffect(""), 0u);
    audio()->playBackgroundMusic("");
    EXPECT_EQ(audio()->played().size(), 2u);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MusicPlaysUntilStoppedOrUntilTheBackendSaysItEnded) {
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    audio()->playBackgroundMusic("m.aac", true);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    audio()->stopBackgroundMusic();
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());

    // Up to here there was no backend and the engine answered from its own state. From now on the
    // backend has a say, through backendPlaying.
    audio()->setBackend(std::make_unique<ScriptBackend>(&calls, &backendPlaying));
    audio()->playBackgroundMusic("once.aac", false);
    EXPECT_TRUE(audio()->isBackgroundMusicPlaying());
    backendPlaying = false;  // the track reached its end
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, BackendReceivesPlaysStopsAndVolumeChangesInOrder) {
    // Set before the backend is attached, so the 0.70 can reach it only if attaching passes the
    // volumes on.
    audio()->setEffectsVolume(0.7f);
    audio()->setBackend(std::make_unique<ScriptBackend>(&calls));
    unsigned id = audio()->playEffect("pop.aac");
    audio()->playBackgroundMusic("m.aac", true);
    audio()->setBackgroundMusicVolume(0.3f);
    audio()->stopEffect(id);
    // Id 0 names no effect and must not reach the backend: the expected list has a single "stop"
    // line with an id.
    audio()->stopEffect(0);
    audio()->stopAllEffects();
    audio()->stopBackgroundMusic(true);

    const std::vector<std::string> expected = {
        // a new backend learns the volumes in force
        "effectsVolume 0.70",
        "musicVolume 1.00",
        "effect " + std::to_string(id) + " pop.aac loop=0 v=0.70 p=1.00 pan=0.00 g=1.00",
        "music m.aac loop=1 v=1.00",
        "musicVolume 0.30",
        "stop " + std::to_string(id),
        "stopAll",
        "stopMusic release=1",
    };
    // The whole list is compared, so an extra call fails the test just as a missing or misplaced
    // one does.
    EXPECT_EQ(calls, expected);
}

TEST_F(AudioEngineTest, ReplacingTheBackendStopsWhatTheOldOnePlayed) {
    audio()->setBackend(std::make_unique<ScriptBackend>(&oldCalls));
    audio()->playBackgroundMusic("m.aac", true);
    audio()->setBackend(nullptr);
    // Must be an ASSERT: with fewer than two lines the index size() - 2 below would wrap round.
    // Counting from the end skips the volume and music lines written earlier.
    ASSERT_GE(oldCalls.size(), 2u);
    EXPECT_EQ(oldCalls[oldCalls.size() - 2], "stopAll");
    EXPECT_EQ(oldCalls.back(), "stopMusic release=1");
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, ObserverSeesEverySoundAndMayPlayFromInsideTheCall) {
    std::vector<std::string> seen;
    // Captures a local by reference; TearDown's reset removes the observer before another test can
    // play a sound.
    audio()->setPlayObserver([&](const PlayedSound& sound) {
        // Noted before the nested play, otherwise the echo would stand ahead of the sound that
        // caused it. The echo calls the observer again, but its name does not match, so the
        // recursion ends there.
        seen.push_back(sound.kind + ":" + sound.file);
        if (sound.file == "first.aac") audio()->playEffect("echo.aac");
    });
    audio()->playEffect("first.aac");
    audio()->playBackgroundMusic("m.aac");
    const std::vector<std::string> expected = {"effect:first.aac", "effect:echo.aac",
                                               "music:m.aac"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(audio()->played().size(), 3u);
}

// The record keeps the latest kPlayedKept sounds: on the limit every one, past it the oldest go.
TEST_F(AudioEngineTest, TheRecordKeepsTheLatestSoundsOnly) {
    const size_t kept = AudioEngine::kPlayedKept;
    for (size_t i = 0; i < kept; ++i) audio()->playEffect("e" + std::to_string(i) + ".aac");
    ASSERT_EQ(audio()->played().size(), kept);
    EXPECT_EQ(audio()->played().front().file, "e0.aac");
    // With kept + 3 sounds numbered from 0, e0 to e2 drop out: the front is e3 and the last number
    // is kept + 2.
    for (size_t i = kept; i < kept + 3; ++i) audio()->playEffect("e" + std::to_string(i) + ".aac");
    ASSERT_EQ(audio()->played().size(), kept);
    EXPECT_EQ(audio()->played().front().file, "e3.aac");
    EXPECT_EQ(audio()->played().back().file, "e" + std::to_string(kept + 2) + ".aac");
}

TEST_F(AudioEngineTest, ResetRestoresTheStartState) {
    std::vector<std::string> seen;
    // Set before the music starts and never removed by the test itself, so that its silence after
    // the reset shows that reset() dropped it.
    audio()->setPlayObserver([&](const PlayedSound& sound) { seen.push_back(sound.file); });
    audio()->setEffectsVolume(0.f);
    audio()->setBackgroundMusicVolume(0.2f);
    audio()->playBackgroundMusic("m.aac", true);
    audio()->reset();

    EXPECT_FLOAT_EQ(audio()->getEffectsVolume(), 1.f);
    EXPECT_FLOAT_EQ(audio()->getBackgroundMusicVolume(), 1.f);
    EXPECT_FALSE(audio()->isBackgroundMusicPlaying());
    EXPECT_TRUE(audio()->played().empty());
    audio()->playEffect("after.aac");
    EXPECT_EQ(seen, std::vector<std::string>{"m.aac"});  // the observer went with the reset

    // The sound played after the reset is in the record now, so there is something to clear.
    audio()->clearPlayed();
    EXPECT_TRUE(audio()->played().empty());
}

}  // namespace
