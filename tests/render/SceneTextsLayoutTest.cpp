// The screens' texts in both languages: the English string table holds each scene file's own
// text, a screen loaded in Russian shows the Russian one, and every translated text stays on its
// panel or ribbon (within the screen for those on no picture), clear of the pictures and the other
// translated texts beside it, and a button's title within the button, drawn with the real fonts.
#include <string>
#include <vector>

#include "TextLayoutFixture.h"
#include "WorldBox.h"
#include "common/SceneTexts.h"
#include "common/Util.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"

namespace {

constexpr float kBorder = 24.f;  // design units of a panel's frame that a text keeps off

class SceneTextsTest : public TextLayoutTest {
  protected:
    static std::string textOf(engine::Node* node) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) return label->getString();
        if (auto* button = dynamic_cast<engine::Button*>(node)) return button->getTitleText();
        return "(neither a label nor a button)";
    }
    // The width of a button's bitmap-font title as drawn, in design units.
    float titleWidth(const engine::Button* button, float scale) {
        const engine::BitmapFontStyle& font = fonts_.bitmapFont(button->getTitleFontName());
        const float size = button->getTitleFontSize();
        return drawnSize(font.text.face, button->getTitleText(), size,
                         font.outline * size / font.size, 0.f, scale)
            .width;
    }
    // The label's drawn text in its parent's space, centred on the label's anchor.
    engine::Rect drawnBox(const engine::Label* label, float scale) {
        const engine::Size text = drawnSize(label, scale);
        const float w = text.width * label->getScaleX(), h = text.height * label->getScaleY();
        const engine::Vec2 anchor = label->getAnchorPoint();
        return engine::Rect(label->getPositionX() - anchor.x * w,
                            label->getPositionY() - anchor.y * h, w, h);
    }
};

TEST_F(SceneTextsTest, TheEnglishTableHoldsTheFilesOwnTextsAndRussianReplacesThem) {
    for (const auto& [file, texts] : SceneTexts::table()) {
        SCOPED_TRACE(file);
        engine::RefPtr<engine::Node> raw(engine::SceneReader::createNode(file));
        ASSERT_NE(raw.get(), nullptr);
        for (const char* language : {"en", "ru"}) {
            useLanguage(language);
            engine::RefPtr<engine::Node> shown(Util::loadSceneFile(file.c_str()));
            ASSERT_NE(shown.get(), nullptr);
            for (const SceneTexts::Text& t : texts) {
                SCOPED_TRACE(std::string(language) + " " + t.node);
                engine::Node* own = engine::SceneReader::findNodeByName(raw.get(), t.node);
                ASSERT_NE(own, nullptr) << "no such node in the file";
                const std::string localised =
                    LanguageManager::getInstance()->getStringForKey(t.key);
                ASSERT_FALSE(localised.empty());
                if (std::string(language) == "en") {
                    EXPECT_EQ(localised, textOf(own)) << "the table and the file differ";
                }
                EXPECT_EQ(textOf(engine::SceneReader::findNodeByName(shown.get(), t.node)),
                          localised);
            }
        }
    }
}

TEST_F(SceneTextsTest, EveryTranslatedTextStaysInItsRoom) {
    for (const char* language : {"en", "ru"}) {
        useLanguage(language);
        for (const auto& [file, texts] : SceneTexts::table()) {
            engine::RefPtr<engine::Node> root(Util::loadSceneFile(file.c_str()));
            ASSERT_NE(root.get(), nullptr);
            for (float scale : {0.5f, 1.0f}) {
                std::vector<std::pair<const engine::Node*, engine::Rect>> placed;
                for (const SceneTexts::Text& t : texts) {
                    SCOPED_TRACE(std::string(language) + " " + file + " " + t.node + " at scale " +
                                 std::to_string(scale));
                    engine::Node* node = engine::SceneReader::findNodeByName(root.get(), t.node);
                    ASSERT_NE(node, nullptr);
                    if (auto* button = dynamic_cast<engine::Button*>(node)) {
                        EXPECT_LE(titleWidth(button, scale),
                                  button->getContentSize().width - 2 * kBorder)
                            << "the title runs off the button";
                        continue;
                    }
                    auto* label = dynamic_cast<engine::Label*>(node);
                    ASSERT_NE(label, nullptr);
                    const engine::Rect box = drawnBox(label, scale);
                    const engine::Node* parent = label->getParent();
                    const bool onPicture = dynamic_cast<const engine::Sprite*>(parent) != nullptr;
                    const engine::Size room =
                        onPicture ? parent->getContentSize() : engine::Size(1080, 1920);
                    const float border = onPicture ? kBorder : 0.f;
                    EXPECT_GE(box.getMinX(), border) << "runs off the left";
                    EXPECT_LE(box.getMaxX(), room.width - border) << "runs off the right";
                    // A picture beside it (not one it stands on) stays clear of it.
                    for (engine::Node* sibling : parent->getChildren()) {
                        if (sibling == label || !sibling->isVisible() ||
                            !dynamic_cast<engine::Sprite*>(sibling))
                            continue;
                        const engine::Rect picture = sibling->getBoundingBox();
                        const bool under =
                            picture.containsPoint(box.origin) &&
                            picture.containsPoint(engine::Vec2(box.getMaxX(), box.getMaxY()));
                        EXPECT_TRUE(under || !overlap(box, picture))
                            << "touches the picture " << sibling->getName();
                    }
                    for (const auto& [other, otherBox] : placed)
                        if (other == parent) {
                            EXPECT_FALSE(overlap(box, otherBox)) << "touches another text";
                        }
                    placed.emplace_back(parent, box);
                }
            }
        }
    }
}

}  // namespace
