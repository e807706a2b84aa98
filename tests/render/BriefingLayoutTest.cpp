// Every level's briefing reads cleanly in both languages: the level file's description and the
// objective text each fit their boxes when drawn with the real fonts, at the window's scale and at
// the design size, in a readable size, and neither box touches the other, the title, the cook or a
// shown button; no shown button stands on the cook.
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "WorldBox.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/platform/Application.h"
#include "engine/render/FontStore.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Label.h"
#include "levels/LevelInfoScene.h"
#include "screens/ScreensFixture.h"

namespace {

constexpr int kLevels = 60;
constexpr float kReadable = 26.f;  // design units: the smallest text a phone shows legibly

class BriefingLayoutTest : public ScreensFixture {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ScreensFixture::SetUp();
        ASSERT_TRUE(engine::SdlSystem::startDrawing());
        savedLanguage_ = engine::Application::getCurrentLanguageCode();
    }
    void TearDown() override {
        engine::Application::setCurrentLanguageCode(savedLanguage_);
        ScreensFixture::TearDown();
    }

    LevelInfoScene* showBriefing(int level) {
        director()->reset();
        director()->runWithScene(LevelInfoScene::createScene(level));
        frames(1);
        return screen<LevelInfoScene>();
    }

    // The drawn text's size in design units at the scale (pixels per design unit), wrapped at
    // the box's width as the renderer wraps it.
    engine::Size drawnSize(const engine::Label* label, float scale) {
        const std::string face = engine::faceOf(*label);
        const float pixelSize = std::max(4.f, std::round(label->getFontSize() * scale));
        const float unitsPerPixel = label->getFontSize() / pixelSize;
        const int outline = label->getOutline() > 0
                                ? std::max(1, int(std::lround(label->getOutline() / unitsPerPixel)))
                                : 0;
        engine::Size pixels = fonts_.measure(face, label->getString(), int(pixelSize), outline,
                                             int(label->getDimensions().width / unitsPerPixel));
        return engine::Size(pixels.width * unitsPerPixel, pixels.height * unitsPerPixel);
    }

    engine::FontStore fonts_{nullptr};
    std::string savedLanguage_;
};

TEST_F(BriefingLayoutTest, EveryLevelsTextsFitTheirBoxesInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        engine::Application::setCurrentLanguageCode(language);
        LanguageManager::destroyInstance();
        for (int level = 1; level <= kLevels; ++level) {
            SCOPED_TRACE(std::string(language) + " level " + std::to_string(level));
            LevelInfoScene* briefing = showBriefing(level);
            ASSERT_NE(briefing, nullptr);
            engine::Node* panel =
                engine::SceneReader::findNodeByName(briefing->getRootNode(), "blue transparent bg");
            ASSERT_NE(panel, nullptr);
            auto* cook = dynamic_cast<engine::SkeletonAnimation*>(
                engine::SceneReader::findNodeByName(panel, "tula"));
            ASSERT_NE(cook, nullptr);
            engine::Rect cookBox = cook->getBoundingBox();
            cookBox.size.height *= 1.05f;  // the cook's breathing stretches it by up to 5%
            engine::Node* title = panel->getChildByName("ribbon");
            ASSERT_NE(title, nullptr);

            std::vector<engine::Rect> buttons;
            for (const char* name : {"multicoloredbtn", "explosionbtn", "playbtn"}) {
                SCOPED_TRACE(name);
                engine::Node* button = panel->getChildByName(name);
                ASSERT_NE(button, nullptr);
                ASSERT_TRUE(button->isVisible());
                buttons.push_back(button->getBoundingBox());
                EXPECT_FALSE(overlap(buttons.back(), cookBox)) << "stands on the cook";
            }

            std::vector<engine::Rect> boxes;
            for (const char* name : {"description_label", "description"}) {
                SCOPED_TRACE(name);
                auto* label = dynamic_cast<engine::Label*>(panel->getChildByName(name));
                ASSERT_NE(label, nullptr);
                ASSERT_FALSE(label->getString().empty());
                const engine::Size box = label->getDimensions();
                ASSERT_GT(box.width * box.height, 0.f);
                EXPECT_GE(label->getFontSize(), kReadable);
                for (float scale : {0.5f, 1.0f}) {
                    SCOPED_TRACE(scale);
                    const engine::Size text = drawnSize(label, scale);
                    EXPECT_LE(text.height, box.height);
                    // A wrapped line fills the box; the outline spills by its width.
                    EXPECT_LE(text.width, box.width + 2 * label->getOutline() + 2.f);
                }
                const engine::Rect drawnBox = label->getBoundingBox();
                EXPECT_FALSE(overlap(drawnBox, cookBox)) << "touches the cook";
                EXPECT_FALSE(overlap(drawnBox, title->getBoundingBox())) << "touches the title";
                for (const engine::Rect& button : buttons)
                    EXPECT_FALSE(overlap(drawnBox, button)) << "touches a button";
                boxes.push_back(drawnBox);
            }
            EXPECT_FALSE(overlap(boxes[0], boxes[1])) << "the two texts touch";
        }
    }
}

}  // namespace
