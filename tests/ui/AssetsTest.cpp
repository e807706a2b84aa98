// The game's own generated and committed assets load with the loaders the screens use.
#include <cstdio>
#include <string>

#include "engine/base/Log.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "sprites/AssetFixture.h"

using namespace engine;

// Runs on the fixture for small test assets but points the file lookup at the game's real ones, so
// a missing or unreadable asset fails here instead of on a screen.
class GameAssetsTest : public AssetTest {
  protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Set after the base SetUp, so that these paths are the ones in force during the test. The
        // build folder is listed ahead of the source folder.
        FileUtils::getInstance()->setSearchPaths({KOLBARO_BUILD_ASSETS, KOLBARO_SOURCE_ASSETS});
    }
    // The format must hold exactly one int conversion: "logo/%04d" with 7 gives "logo/0007". A
    // result over 63 characters is cut short by snprintf, not written past the buffer.
    static std::string numbered(const char* format, int i) {
        char name[64];
        std::snprintf(name, sizeof name, format, i);
        return name;
    }
};

TEST_F(GameAssetsTest, SheetsHoldTheFramesTheScreensAskFor) {
    struct Case {
        const char* sheet;
        const char* format;
        int count;
    };
    // Numbering starts at 0, so a count of 49 asks for logo/0000 to logo/0048.
    const Case cases[] = {{"logo.plist", "logo/%04d", 49},
                          {"pelmarinth.plist", "cookingpot/%04d", 5}};
    for (const Case& c : cases) {
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.sheet)) << c.sheet;
        for (int i = 0; i < c.count; ++i) {
            std::string name = numbered(c.format, i);
            SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
            ASSERT_NE(frame, nullptr) << name;
            // A sheet can list a frame although its picture is missing, so the texture the frame
            // names is loaded as well.
            EXPECT_NE(TextureCache::getInstance()->addImage(frame->getTextureName()), nullptr)
                << frame->getTextureName();
        }
    }
    // This finds a frame by name in the frame cache, so it comes after the loop that loads the
    // sheets.
    EXPECT_NE(Sprite::createWithSpriteFrameName("levelselectpotfull.png"), nullptr);
}

TEST_F(GameAssetsTest, PicturesFontsParticlesAndSkeletonsLoad) {
    for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 21})
        EXPECT_NE(Sprite::create(numbered("%d.png", code)), nullptr) << code;
    // Ten pictures, splash0000.png to splash0009.png.
    for (int i = 0; i < 10; ++i)
        EXPECT_NE(Sprite::create(numbered("splash%04d.png", i)), nullptr) << i;
    for (const char* picture : {"background1.png", "background2.png", "rotate.png", "wall.png",
                                "floor.png", "whitebh.png", "poster.png", "1.png"})
        EXPECT_NE(Sprite::create(picture), nullptr) << picture;
    for (const char* font : {"loadFont2.fnt", "pelmarinthfont.fnt"})
        EXPECT_NE(Label::createWithBMFont(font, "10"), nullptr) << font;
    for (const char* particles :
         {"shooting_pad.plist", "spark for lightning.plist", "level_open.plist"})
        EXPECT_NE(ParticleSystem::create(particles), nullptr) << particles;

    SkeletonAnimation* tula = SkeletonAnimation::createWithJsonFile("tula.json", "tula.atlas", 1.f);
    // A fatal check, because the loop below calls through the pointer.
    ASSERT_NE(tula, nullptr);
    for (const char* animation : {"wave", "hurray", "lost"})
        EXPECT_TRUE(tula->hasAnimation(animation)) << animation;
    SkeletonAnimation* briefing =
        SkeletonAnimation::createWithJsonFile("levelinfotula.json", "levelinfotula.atlas", 1.f);
    ASSERT_NE(briefing, nullptr);
    EXPECT_TRUE(briefing->hasAnimation("blink and smile"));
}

TEST_F(GameAssetsTest, ThePotsSceneFileNamesItsFivePots) {
    // Capturing starts before the load, so a single line logged while reading the scene fails the
    // test even if all the pots are found.
    LogCapture capture;
    Node* pots = SceneReader::createNode("Pots.csb");
    ASSERT_NE(pots, nullptr);
    // The pots count from 1, unlike the sheet frames, and are looked up directly under the root
    // node.
    for (int i = 1; i <= 5; ++i)
        EXPECT_NE(pots->getChildByName(numbered("pot%d", i)), nullptr) << i;
    EXPECT_TRUE(capture.lines().empty());
}
