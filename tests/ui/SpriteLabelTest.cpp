/*
 * Checks how sprites and labels get their size and state from pictures, sheet frames and fonts,
 * and what happens when one of these cannot be loaded. Creating a sprite or a bitmap font label
 * from something that fails gives null and logs the name, while changing the picture of a living
 * sprite returns false and leaves the old one in place. A label with a missing true type font is
 * still made, with just a message. Both suites are aliases of AssetTest, so they share its setup
 * and differ in name alone.
 */
#include "engine/base/Log.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "sprites/AssetFixture.h"

using namespace engine;

using SpriteTest = AssetTest;
using LabelTest = AssetTest;

namespace {
// A game sprite that, like a bubble, loads its picture in its own init.
class Piece : public Sprite {
  public:
    // No init runs here, so the test can see initWithCode fail and then succeed on the same
    // object. After autorelease the caller must not delete the piece.
    static Piece* make() {
        auto* piece = new Piece();
        piece->autorelease();
        return piece;
    }
    bool initWithCode(const std::string& file) { return initWithFile(file); }
};
}  // namespace

TEST_F(SpriteTest, APictureThatCannotBeLoadedGivesNoSprite) {
    for (const char* file : {"missing.png", "notapicture.png"}) {
        LogCapture capture;
        EXPECT_EQ(Sprite::create(file), nullptr) << file;
        EXPECT_TRUE(capture.contains(file)) << file;
    }
    LogCapture capture;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("cookingpot/0000"), nullptr);
    EXPECT_TRUE(capture.contains("cookingpot/0000"));
    // A null frame is allowed as an argument and gives no sprite.
    EXPECT_EQ(Sprite::createWithSpriteFrame(nullptr), nullptr);
}

TEST_F(SpriteTest, ContentSizeAndAnchorComeFromThePicture) {
    Sprite* sprite = Sprite::create("pot.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), Size(120, 100));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getTextureName(), "pot.png");
    sprite->setPosition(200, 300);
    // With the anchor in the middle, the box starts half a picture away from the position: 200 -
    // 60 = 140 and 300 - 50 = 250.
    Rect box = sprite->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 140);
    EXPECT_FLOAT_EQ(box.getMinY(), 250);

    // A sprite made without a picture is valid: its size is zero, but its anchor is already
    // centred.
    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size());
    EXPECT_EQ(empty->getTextureName(), "");
    EXPECT_EQ(empty->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(SpriteTest, ChangingThePictureTakesItsSizeAndAFailedChangeKeepsTheOld) {
    Sprite* sprite = Sprite::create("ball.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->setTexture("pot.png"));
    EXPECT_EQ(sprite->getTextureName(), "pot.png");
    EXPECT_EQ(sprite->getContentSize(), Size(120, 100));
    // The failed change comes after a good one, so the name and size checked next must be those of
    // pot.png.
    EXPECT_FALSE(sprite->setTexture("missing.png"));
    EXPECT_EQ(sprite->getTextureName(), "pot.png");
    EXPECT_EQ(sprite->getContentSize(), Size(120, 100));
    EXPECT_FALSE(sprite->setSpriteFrame("no such frame"));
    EXPECT_EQ(sprite->getTextureName(), "pot.png");
}

TEST_F(SpriteTest, SpriteFramesShowAPieceOfTheirSheet) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist"));
    Sprite* pot = Sprite::createWithSpriteFrameName("cookingpot/0002");
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->getTextureName(), "sheet.png");
    // The origin says where the frame lies in the sheet. The content size below covers the frame
    // alone, not the sheet.
    EXPECT_EQ(pot->getTextureRect().origin, Vec2(24, 0));
    EXPECT_EQ(pot->getContentSize(), Size(12, 32));
    EXPECT_TRUE(pot->setSpriteFrame("levelselectpotfull.png"));
    EXPECT_EQ(pot->getContentSize(), Size(64, 30));
    EXPECT_TRUE(pot->isFrameDisplayed(
        SpriteFrameCache::getInstance()->getSpriteFrameByName("levelselectpotfull.png")));
}

TEST_F(SpriteTest, ADerivedSpriteWhosePictureFailsStaysUntouched) {
    Piece* piece = Piece::make();
    EXPECT_FALSE(piece->initWithCode("14.png"));
    EXPECT_EQ(piece->getTextureName(), "");
    EXPECT_EQ(piece->getContentSize(), Size());
    // The failed init must leave the object fit for another try.
    EXPECT_TRUE(piece->initWithCode("ball.png"));
    EXPECT_EQ(piece->getContentSize(), Size(94, 94));
    EXPECT_EQ(piece->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, ABitmapFontThatCannotBeLoadedGivesNoLabel) {
    for (const char* fnt : {"missing.fnt", "oldstyle.fnt"}) {
        LogCapture capture;
        EXPECT_EQ(Label::createWithBMFont(fnt, "10"), nullptr) << fnt;
        EXPECT_TRUE(capture.contains(fnt)) << fnt;
    }
}

TEST_F(LabelTest, BitmapFontSettingsAreKeptForTheRenderer) {
    Label* label = Label::createWithBMFont("font.fnt", "10");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getFontKind(), Label::FontKind::BMFONT);
    EXPECT_EQ(label->getFontName(), "font.fnt");
    // The call passed just a file name and a text, so the face, size, colour and outline checked
    // here have to come from font.fnt.
    EXPECT_EQ(label->getFontFace(), "DejaVuSans-Bold.ttf");
    EXPECT_FLOAT_EQ(label->getFontSize(), 64);
    EXPECT_EQ(label->getGlyphColor(), Color3B(250, 240, 10));
    EXPECT_FLOAT_EQ(label->getOutline(), 3);
    EXPECT_EQ(label->getString(), "10");
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The text colour and the node's own colour are kept apart, so setting one must not change the
    // other.
    label->setTextColor(Color3B::green());
    label->setColor(Color3B::red());
    EXPECT_EQ(label->getTextColor(), Color3B::green());
    EXPECT_EQ(label->getColor(), Color3B::red());
}

TEST_F(LabelTest, ContentSizeFollowsTheText) {
    struct Case {
        const char* text;
        float width, height;  // in font sizes
    };
    // 0.6 font sizes a character, 1.2 a line; characters are code points.
    const Case cases[] = {
        {"", 0.f, 1.2f},
        {"120", 1.8f, 1.2f},
        {"00:30", 3.f, 1.2f},
        {"Уровень", 4.2f, 1.2f},
        {"Level 4\nTimed", 4.2f, 2.4f},
    };
    Label* label = Label::createWithBMFont("font.fnt", "");
    ASSERT_NE(label, nullptr);
    // The widest line sets the width: "Level 4" has 7 characters, so 7 * 0.6 = 4.2, and two lines
    // are 2.4 high. The Cyrillic word also has 7 characters, although it takes 14 bytes in UTF-8.
    // At size 64 a width of 4.2 is 268.8. Empty text keeps the height of one line.
    for (const Case& c : cases) {
        label->setString(c.text);
        EXPECT_NEAR(label->getContentSize().width, c.width * 64, 1e-3) << c.text;
        EXPECT_NEAR(label->getContentSize().height, c.height * 64, 1e-3) << c.text;
    }
    // Fixed dimensions win over the text, so a longer string no longer changes the size.
    label->setDimensions(500, 100);
    label->setString("a much longer text than before");
    EXPECT_EQ(label->getContentSize(), Size(500, 100));
}

TEST_F(LabelTest, TextLabelsAreLabelsWithATrueTypeOrSystemFont) {
    Text* text = Text::create("Clear the board", "Arial", 40);
    Label* asLabel = text;
    EXPECT_EQ(asLabel->getFontKind(), Label::FontKind::SYSTEM);
    EXPECT_EQ(asLabel->getFontName(), "Arial");
    // The text has 15 characters: 15 * 0.6 * 40 = 360.
    EXPECT_NEAR(text->getContentSize().width, 15 * 0.6f * 40, 1e-3);
    // Setting the text through the base class must reach the same string that Text returns.
    asLabel->setString("Go");
    EXPECT_EQ(text->getString(), "Go");

    LogCapture capture;
    // Unlike a bitmap font, a missing TTF file still gives a label, which keeps the kind and size
    // asked for.
    Label* ttf = Label::createWithTTF("x", "fonts/none.ttf", 30);
    EXPECT_EQ(ttf->getFontKind(), Label::FontKind::TTF);
    EXPECT_TRUE(capture.contains("fonts/none.ttf"));
    EXPECT_FLOAT_EQ(ttf->getFontSize(), 30);
}
