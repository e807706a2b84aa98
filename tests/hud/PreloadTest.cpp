// What a level shows and plays loads with the level: every effect a game plays, on the board and
// the HUD, was handed to the backend to load while the game scene was built, not at its first
// play; every picture of the screens that end a game was handed to the renderer to decode then.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/audio/AudioBackend.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Sprite.h"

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

class PreloadTest : public HudTest {
  protected:
    void TearDown() override {
        engine::AudioEngine::getInstance()->setBackend(nullptr);
        engine::TextureCache::setPictureLoader(nullptr);
        HudTest::TearDown();
    }
};

// The pictures the sprites and image views under node are cut from.
void collectPictures(engine::Node* node, std::set<std::string>* pictures) {
    const engine::SpriteFrame* frame = nullptr;
    if (auto* sprite = dynamic_cast<engine::Sprite*>(node)) frame = sprite->getSpriteFrame();
    if (auto* view = dynamic_cast<engine::ImageView*>(node)) frame = view->getSpriteFrame();
    if (frame && !frame->getTextureName().empty()) pictures->insert(frame->getTextureName());
    for (engine::Node* child : node->getChildren()) collectPictures(child, pictures);
}

TEST_F(PreloadTest, ThePicturesOfTheScreensThatEndAGameAreDecodedWithTheLevel) {
    std::set<std::string> asked;
    engine::TextureCache::setPictureLoader([&](const std::string& name) { asked.insert(name); });
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"the last level won",
         [this] { hud->victory(LevelManager::getInstance()->getLevel(60), 60); }},
        {"a level won", [this] { hud->victory(LevelManager::getInstance()->getLevel(3), 3); }},
        {"a game lost", [this] { hud->callGameOver(); }},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        asked.clear();
        ASSERT_TRUE(start(3));
        const std::set<std::string> atBuild = asked;
        std::set<engine::Node*> before;
        for (engine::Node* child : hud->getChildren()) before.insert(child);
        end();
        // The screen the ending added to the HUD.
        std::set<std::string> shown;
        for (engine::Node* child : hud->getChildren())
            if (!before.count(child)) collectPictures(child, &shown);
        EXPECT_FALSE(shown.empty()) << "the ending showed no screen with pictures";
        for (const std::string& picture : shown)
            EXPECT_TRUE(atBuild.count(picture)) << picture << " was decoded only when shown";
        engine::Director::getInstance()->reset();
    }
}

TEST_F(PreloadTest, EveryEffectOfAGameWasLoadedWithItsLevel) {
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
