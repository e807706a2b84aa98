// Every level's briefing reads cleanly in both languages: the level file's description and the
// objective text each fit their boxes when drawn with the real fonts, at the window's scale and at
// the design size, in a readable size, and neither box touches the other, the title, the cook or a
// shown button; no shown button stands on the cook.
#include <string>

#include "TextLayoutFixture.h"
#include "WorldBox.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/ui/Label.h"
#include "levels/LevelInfoScene.h"

namespace {

constexpr int kLevels = 60;

class BriefingLayoutTest : public TextLayoutTest {
  protected:
    LevelInfoScene* showBriefing(int level) {
        director()->reset();
        director()->runWithScene(LevelInfoScene::createScene(level));
        frames(1);
        return screen<LevelInfoScene>();
    }
};

TEST_F(BriefingLayoutTest, EveryLevelsTextsFitTheirBoxesInBothLanguages) {
    for (const char* language : {"en", "ru"}) {
        useLanguage(language);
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
                expectFitsItsBox(label);
                if (HasFatalFailure()) return;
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
