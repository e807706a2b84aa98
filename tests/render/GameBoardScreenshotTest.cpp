// A screenshot of the board of level 1 with a fixed seed, drawn with the game's own pictures:
// at every board bubble the screen shows that bubble's picture (its colour, not a neighbour's),
// and where no bubble hangs it shows the kitchen background.
#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <string>

#include "RenderFixture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Random.h"
#include "engine/ui/Sprite.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"

using engine::Color3B;
using engine::Vec2;

namespace {

// The picture file's colour at a point given as fractions of its half size from its centre (y up),
// averaged over a few texels as the screen's smaller copy would be.
Color3B pictureColour(const std::string& name, Vec2 offset) {
    std::string path = engine::FileUtils::getInstance()->fullPathForFilename(name);
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return {};
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    int cx = static_cast<int>(surface->w / 2.f * (1 + offset.x));
    int cy = static_cast<int>(surface->h / 2.f * (1 - offset.y));
    int sum[3] = {}, n = 0;
    for (int y = cy - 1; y <= cy + 1; ++y)
        for (int x = cx - 1; x <= cx + 1; ++x) {
            Uint32 p = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
            sum[0] += (p >> 16) & 255;
            sum[1] += (p >> 8) & 255;
            sum[2] += p & 255;
            ++n;
        }
    SDL_FreeSurface(surface);
    return {Uint8(sum[0] / n), Uint8(sum[1] / n), Uint8(sum[2] / n)};
}

class GameBoardScreenshotTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        engine::Director::getInstance()->reset();
        engine::AudioEngine::getInstance()->reset();
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld());
        srand48(3);
        engine::random::seed(3);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::getInstance()->clear();
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        RenderTest::TearDown();
    }
};

TEST_F(GameBoardScreenshotTest, EachBubbleShowsItsOwnPictureAndTheBackgroundShowsBetween) {
    LevelManager::getInstance()->setPresentLevelID(1);
    engine::Scene* game = GameScene::createSceneWithLevelData(LevelData::create(1));
    ASSERT_NE(game, nullptr);
    engine::Director::getInstance()->runWithScene(game);
    auto* board = GameScene::boardOf(game);
    ASSERT_NE(board, nullptr);
    // The board alone: the HUD's panels and the tutorial's pointer would cover some cells.
    if (GameHUD* hud = GameScene::hudOf(game)) hud->setVisible(false);
    if (engine::Node* tutorial = game->findDescendantByName("tutorial"))
        tutorial->setVisible(false);
    draw();

    ASSERT_GE(board->getBubbles().size(), 10u);
    int checked = 0;
    for (Bubble* bubble : board->getBubbles()) {
        Vec2 centre = bubble->convertToWorldSpaceAR(Vec2());
        float radius = bubble->getContentSize().width / 2 * bubble->getScaleX();
        // Left and right of the symbol in the middle, on the shaded body of the ball.
        for (Vec2 offset : {Vec2(-0.6f, 0.f), Vec2(0.6f, 0.f)}) {
            Vec2 point = centre + Vec2(offset.x * radius, offset.y * radius);
            if (point.y < 0 || point.y > 1920) continue;
            std::string picture = std::to_string(bubble->getBubbleColor()) + ".png";
            EXPECT_TRUE(near(at(point.x, point.y), pictureColour(picture, offset), 24))
                << "bubble " << bubble->getBubbleColor() << " at " << centre.x << "," << centre.y;
            ++checked;
        }
    }
    EXPECT_GE(checked, 20);

    // The background: whichever kitchen picture the scene shows, spread over the whole screen.
    engine::Sprite* background = nullptr;
    std::function<void(engine::Node*)> find = [&](engine::Node* node) {
        auto* sprite = dynamic_cast<engine::Sprite*>(node);
        if (sprite && sprite->getTextureName().rfind("background", 0) == 0) background = sprite;
        for (engine::Node* child : node->getChildren())
            if (!background) find(child);
    };
    find(game);
    ASSERT_NE(background, nullptr);
    // Well below the lowest row and above the shooter.
    for (Vec2 point : {Vec2(300, 900), Vec2(700, 1000), Vec2(540, 700)}) {
        Vec2 fraction((point.x - 540) / 540, (point.y - 960) / 960);
        EXPECT_TRUE(
            near(at(point.x, point.y), pictureColour(background->getTextureName(), fraction), 24))
            << point.x << "," << point.y;
    }
}

}  // namespace
