// A level's sounds load with the level: every effect a game plays, on the board and the HUD, was
// handed to the backend to load while the game scene was built, not at its first play.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/audio/AudioBackend.h"

namespace {

// Records which effects were loaded before their first play.
class LoadingBackend : public engine::AudioBackend {
  public:
    struct Record {
        std::set<std::string> loaded;
        std::vector<std::string> playedUnloaded;  // first plays of effects never loaded
        size_t plays = 0;
    };
    explicit LoadingBackend(Record* record) : record_(record) {}
    void preloadEffect(const std::string& file) override { record_->loaded.insert(file); }
    void playEffect(unsigned, const std::string& file, bool, float, float, float, float) override {
        ++record_->plays;
        if (!record_->loaded.count(file)) record_->playedUnloaded.push_back(file);
        record_->loaded.insert(file);  // as a real backend would have it now
    }
    void stopEffect(unsigned) override {}
    void stopAllEffects() override {}
    void playMusic(const std::string&, bool, float) override {}
    void stopMusic(bool) override {}
    bool isMusicPlaying() const override { return false; }
    void setEffectsVolume(float) override {}
    void setMusicVolume(float) override {}

  private:
    Record* record_;
};

class SoundPreloadTest : public HudTest {
  protected:
    void TearDown() override {
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        HudTest::TearDown();
    }
};

TEST_F(SoundPreloadTest, EveryEffectOfAGameWasLoadedWithItsLevel) {
    LoadingBackend::Record record;
    engine::AudioEngine::getInstance()->setBackend(std::make_unique<LoadingBackend>(&record));
    ASSERT_TRUE(start(4));  // no tutorial comes over its first shots
    EXPECT_FALSE(record.loaded.empty());
    // Pops, drops and splashes; every word of celebration (each picked at random); a lost game.
    // Straight up until a shot pops (the level's board decides how soon), then a few more.
    int after = 3;
    for (int i = 0; i < 20 && after > 0 && !board->isGameEnded(); ++i) {
        shootStraightUp();
        if (soundsPlayed("sound/bursting_1.mp3") > 0) --after;
    }
    for (int i = 0; i < 40; ++i) hud->celebrate();
    hud->callGameOver();
    seconds(3);
    EXPECT_GT(soundsPlayed("sound/bursting_1.mp3"), 0) << "the shots popped nothing";
    EXPECT_EQ(record.playedUnloaded, std::vector<std::string>{});
}

}  // namespace
