// Screenshots of hand-built scenes: which node shows at a design point, for every node property
// the renderer follows, the bubble board's cells, clipping, text, particles, the cook and fades.
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/base/Log.h"
#include "engine/core/Transition.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/effects/SkeletonAnimation.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Sprite.h"

using engine::Color3B;
using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

// The colour expected at points that no node covers.
const Color3B kClear{0, 0, 0};
// The same colour as the 0x1E3C5A that the board test gives its background picture: 0x1E is 30,
// 0x3C is 60 and 0x5A is 90.
const Color3B kBackground{30, 60, 90};

// The bubble colours of the board below, by colour code.
const Uint32 kBubbleRgb[] = {0, 0xE03030, 0x30B040, 0x3060E0, 0xF0D020, 0xA040C0};
// Each cast to Uint8 keeps the low byte of the shifted value, so 0xE03030 becomes 224, 48, 48.
Color3B rgb(Uint32 value) {
    return {Uint8(value >> 16), Uint8(value >> 8), Uint8(value)};
}

// Adds scene-building helpers to the fixture. They are public because the case tables' functions
// receive the test object as a parameter and call them from outside the class.
class NodeDrawingTest : public RenderTest {
  public:
    // The position is in the coordinates of the parent, or of the scene when no parent is given.
    // The sprite is returned so that a case can chain the one property it is about.
    Sprite* addSprite(const std::string& file, Vec2 position, Node* parent = nullptr) {
        Sprite* sprite = Sprite::create(file);
        EXPECT_NE(sprite, nullptr) << file;
        sprite->setPosition(position);
        (parent ? parent : scene)->addChild(sprite);
        return sprite;
    }
    // Red on the left half, blue on the right: shows turns and mirrors.
    std::string halves(const std::string& name) {
        // The pixels are ARGB with alpha in the top byte, so both halves are opaque. The picture's
        // name is returned and goes straight to addSprite.
        return picture(name, 200, 100,
                       [](int x, int) { return x < 100 ? 0xFFFF0000u : 0xFF0000FFu; });
    }
};

// A board of 120-unit bubbles on the hexagonal grid, the odd rows shifted by half a bubble, in a
// board node that is itself moved and scaled like the game's board layer.
TEST_F(NodeDrawingTest, KnownBoardShowsEachBubbleColourAtItsCellAndTheBackgroundElsewhere) {
    // A 16-unit square is enough for one flat colour; the scale of 67.5 by 120 stretches it over
    // the whole 1080 x 1920 design area.
    Sprite* background = addSprite(square("bg.png", 16, 0x1E3C5A), {540, 960});
    background->setScale(1080 / 16.f, 1920 / 16.f);
    // Each picture is named after its colour code, which is how the cells find it below. Codes
    // start at 1 because entry 0 of the table stands for an empty cell.
    for (int code = 1; code <= 5; ++code)
        disc(std::to_string(code) + ".png", 120, kBubbleRgb[code]);

    Node* board = Node::create();
    // With this position and scale the cell at row 0, column 0, centred at (60, 1000) on the
    // board, lands at 30 + 54 = 84 across and 700 + 900 = 1600 up.
    board->setPosition(30, 700);
    board->setScale(0.9f);
    scene->addChild(board);
    struct Cell {
        int row, column, code;
    };
    // Row 0 is the top row; 0 leaves the cell empty.
    const Cell cells[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 2}, {0, 4, 3}, {1, 0, 4}, {1, 1, 5},
                          {1, 3, 2}, {2, 2, 3}, {2, 5, 1}, {3, 1, 4}, {3, 6, 5}};
    // Gives board coordinates, not screen ones. Row 1, column 2 is at 60 + 240 + 60 = 360 across
    // and 1000 - 104 = 896 up. Rows are 104 apart rather than 120 because the bubbles of a shifted
    // row sit in the gaps of the next.
    auto centre = [](int row, int column) {
        return Vec2(60.f + column * 120.f + (row % 2) * 60.f, 1000.f - row * 104.f);
    };
    for (const Cell& cell : cells)
        addSprite(std::to_string(cell.code) + ".png", centre(cell.row, cell.column), board);
    draw();

    // The expected point comes from the board's own transform, so this fails if the renderer
    // places the children differently from convertToWorldSpace.
    for (const Cell& cell : cells) {
        Vec2 point = board->convertToWorldSpace(centre(cell.row, cell.column));
        EXPECT_TRUE(near(at(point.x, point.y), rgb(kBubbleRgb[cell.code])))
            << "row " << cell.row << " column " << cell.column;
    }
    // Cells (0, 3) and (1, 2) each lie between two filled ones, so a bubble drawn one column off
    // would show there.
    const Vec2 emptyCells[] = {centre(0, 3), centre(1, 2), centre(2, 0), centre(3, 3)};
    for (Vec2 cell : emptyCells) {
        Vec2 point = board->convertToWorldSpace(cell);
        EXPECT_TRUE(near(at(point.x, point.y), kBackground)) << point.x << "," << point.y;
    }
    // One point below and one above the board: its bubbles reach from about y 1265 to y 1654 on
    // the screen.
    EXPECT_TRUE(near(at(540, 100), kBackground));
    EXPECT_TRUE(near(at(1000, 1880), kBackground));
}

// One row of the table: build fills an empty scene, and expected lists design points with the
// colour each must show after a single draw.
struct PropertyCase {
    const char* name;
    std::function<void(NodeDrawingTest&, engine::Scene*)> build;
    std::vector<std::pair<Vec2, Color3B>> expected;
};

TEST_F(NodeDrawingTest, EveryNodePropertyMovesWhatIsDrawn) {
    const Color3B red{255, 0, 0}, blue{0, 0, 255}, white{255, 255, 255}, green{0, 255, 0};
    const PropertyCase cases[] = {
        {"anchor at the bottom-left corner",
         [](NodeDrawingTest& p, engine::Scene*) {
             // The square covers 100 to 300 both ways. About its centre it would cover 0 to 200,
             // which would make (60, 60) white and (280, 280) clear.
             p.addSprite(p.square("w200.png", 200, 0xFFFFFF), {100, 100})->setAnchorPoint({0, 0});
         },
         {{{150, 150}, white}, {{280, 280}, white}, {{60, 60}, kClear}, {{320, 150}, kClear}}},
        {"rotation turns clockwise",
         [](NodeDrawingTest& p, engine::Scene*) {
             // A clockwise quarter turn brings the left, red end to the top. The y axis points up,
             // so red is expected at 1010 and blue at 910.
             p.addSprite(p.halves("h.png"), {540, 960})->setRotation(90);
         },
         {{{540, 1010}, red}, {{540, 910}, blue}, {{640, 960}, kClear}}},
        {"scale grows about the anchor",
         [](NodeDrawingTest& p, engine::Scene*) {
             // 100 units times 3 spans 390 to 690 across and 810 to 1110 up, so 680 is just inside
             // and 720 just outside.
             p.addSprite(p.square("w100.png", 100, 0xFFFFFF), {540, 960})->setScale(3);
         },
         {{{680, 960}, white}, {{540, 820}, white}, {{720, 960}, kClear}}},
        {"unequal scale and a mirror",
         [](NodeDrawingTest& p, engine::Scene*) {
             // The negative x scale mirrors the picture, putting red on the right, and widens it
             // to 340 to 740. The half y scale leaves 50 units of height, 935 to 985, so y 1000 is
             // clear.
             p.addSprite(p.halves("h.png"), {540, 960})->setScale(-2, 0.5f);
         },
         {{{700, 960}, red}, {{380, 960}, blue}, {{540, 1000}, kClear}}},
        {"flipped picture",
         [](NodeDrawingTest& p, engine::Scene*) {
             p.addSprite(p.halves("h.png"), {540, 960})->setFlippedX(true);
         },
         {{{490, 960}, blue}, {{590, 960}, red}}},
        {"parent transforms compose",
         [](NodeDrawingTest& p, engine::Scene* scene) {
             // The child's offset of 100 is doubled to 200 and turned by 180 degrees to -200, so
             // it shows at 300 - 200 = 100. Without the rotation it would show at 500, which must
             // stay clear.
             Node* parent = Node::create();
             parent->setPosition(300, 300);
             parent->setRotation(180);
             parent->setScale(2);
             scene->addChild(parent);
             p.addSprite(p.square("w40.png", 40, 0xFFFFFF), {100, 0}, parent);
         },
         {{{100, 300}, white}, {{500, 300}, kClear}, {{300, 300}, kClear}}},
        {"hidden node and its children",
         [](NodeDrawingTest& p, engine::Scene*) {
             // The child at (100, 100) sits on the middle of its 200-unit parent, which is the
             // screen point (540, 960). That one point therefore tells whether either of them was
             // drawn.
             Sprite* s = p.addSprite(p.square("w200.png", 200, 0xFFFFFF), {540, 960});
             p.addSprite("w200.png", {100, 100}, s);
             s->setVisible(false);
         },
         {{{540, 960}, kClear}, {{540, 960}, kClear}}},
        {"half opacity over black",
         [](NodeDrawingTest& p, engine::Scene*) {
             p.addSprite(p.square("w200.png", 200, 0xFFFFFF), {540, 960})->setOpacity(128);
         },
         {{{540, 960}, {128, 128, 128}}}},
        {"colour tints the picture",
         [](NodeDrawingTest& p, engine::Scene*) {
             p.addSprite(p.square("w200.png", 200, 0xFFFFFF), {540, 960})->setColor({255, 0, 0});
         },
         {{{540, 960}, red}}},
        {"opacity cascades only where the parent asks",
         [](NodeDrawingTest& p, engine::Scene*) {
             // Both parents are fully transparent and both children sit on their parent's middle.
             // Only the parent with cascading switched on takes its child with it; the other child
             // still shows green.
             Sprite* cascading = p.addSprite(p.square("w100.png", 100, 0xFFFFFF), {200, 960});
             cascading->setCascadeOpacityEnabled(true);
             cascading->setOpacity(0);
             p.addSprite(p.square("g.png", 100, 0x00FF00), {50, 50}, cascading);
             Sprite* plain = p.addSprite("w100.png", {800, 960});
             plain->setOpacity(0);
             p.addSprite("g.png", {50, 50}, plain);
         },
         {{{200, 960}, kClear}, {{800, 960}, green}}},
        {"negative z draws under the parent, the rest over it",
         [](NodeDrawingTest& p, engine::Scene*) {
             // Parent and child are the same size and exactly overlap, so the visible colour tells
             // which was drawn last: the parent over its child at z -1, the child at z 1 over its
             // parent.
             Sprite* left = p.addSprite(p.square("r.png", 100, 0xFF0000), {300, 960});
             Sprite* under = Sprite::create(p.square("b.png", 100, 0x0000FF));
             under->setPosition(50, 50);
             left->addChild(under, -1);
             Sprite* right = p.addSprite("r.png", {800, 960});
             Sprite* over = Sprite::create("b.png");
             over->setPosition(50, 50);
             right->addChild(over, 1);
         },
         {{{300, 960}, red}, {{800, 960}, blue}}},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one scene, so nodes left from the case before would cover the points
        // checked next.
        scene->removeAllChildren();
        c.build(*this, scene);
        draw();
        for (const auto& [point, colour] : c.expected)
            EXPECT_TRUE(near(at(point.x, point.y), colour)) << point.x << "," << point.y;
    }
}

// Two scenes drawn one after the other, several frames each (the renderer keeps scaled copies of
// pictures drawn at one size frame after frame, and leaves out the clear under an opaque picture
// that covers the whole frame): what the later frames show is only what the second scene draws.
struct FrameSequenceCase {
    const char* name;
    // Each function fills an empty scene. The first scene is there to leave something behind, in
    // the frame or among the kept copies; only the second one is checked.
    std::function<void(NodeDrawingTest&, engine::Scene*)> first, second;
    std::vector<std::pair<Vec2, Color3B>> expected;
};

// Show-all in a window of another shape: a disc stays round, the picture is centred in its own
// proportions, and the bars show the clear colour, with nothing of the scene drawn into them.
TEST_F(NodeDrawingTest, ShowAllKeepsTheDiscRoundWithBarsBesideThePicture) {
    // One window wider than the design's shape and one taller, so the bars fall at the sides in
    // the first and above and below in the second. The scales are 540 / 1920 = 0.28125 and 432 /
    // 1080 = 0.4.
    const struct { int width, height; } windows[] = {{960, 540}, {432, 960}};
    for (const auto& w : windows) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        scene->removeAllChildren();
        // The canvas and the view below must have the same size, because the area the view reports
        // is compared with pixels of this canvas.
        canvas = engine::OffscreenCanvas::create(w.width, w.height);
        ASSERT_TRUE(canvas);
        engine::RenderView* view = engine::Director::getInstance()->getRenderView();
        view->setFrameSize(float(w.width), float(w.height));
        view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::SHOW_ALL);
        canvas->renderer().setClearColor(Color3B(0, 0, 0));
        // A white background wider than the design area, and a red disc of 400 units.
        Sprite* background = addSprite(square("white.png", 16, 0xFFFFFF), {540, 960});
        // The white square reaches from -960 to 2040 across and from -540 to 2460 up, so without
        // clipping it would run over the points checked in the bars.
        background->setScale(3000 / 16.f, 3000 / 16.f);
        addSprite(disc("red.png", 400, 0xFF0000), {540, 960});
        canvas->draw(scene);
        const engine::Rect area = view->getDesignArea();
        // Across and down through the middle: the disc's red runs as far both ways.
        auto redRun = [&](bool across) {
            // Counts red pixels along one line through the middle of the canvas. The limit on
            // green leaves out the white background, and the limit on red leaves out the black
            // bars.
            int n = 0;
            const int length = across ? w.width : w.height;
            for (int i = 0; i < length; ++i) {
                const Color3B c =
                    across ? canvas->pixel(i, w.height / 2) : canvas->pixel(w.width / 2, i);
                if (c.r > 200 && c.g < 60) ++n;
            }
            return n;
        };
        // The disc's 400 units in canvas pixels: about 400 * 303.75 / 1080 = 112.5 in the wide
        // window and 400 * 432 / 1080 = 160 in the tall one. A stretched disc would miss it in one
        // direction.
        const float expected = 400 * area.size.width / 1080;
        EXPECT_NEAR(redRun(true), expected, 2.f);
        EXPECT_NEAR(redRun(false), expected, 2.f);
        // The bars: the clear colour, not the scene's white.
        const int barX = static_cast<int>(area.origin.x) / 2;
        const int barY = static_cast<int>(area.origin.y) / 2;
        // An origin above 0 across means bars at the sides, so the middle of the left one is read.
        // Otherwise the bars are above and below, and the middle of the upper one is read.
        const Color3B bar = area.origin.x > 0 ? canvas->pixel(barX, w.height / 2)
                                              : canvas->pixel(w.width / 2, barY);
        EXPECT_EQ(bar, Color3B(0, 0, 0));
        // Two pixels inside the picture's corner the white must show, so the clipping does not cut
        // into the design area either.
        EXPECT_EQ(
            canvas->pixel(static_cast<int>(area.origin.x) + 2, static_cast<int>(area.origin.y) + 2),
            Color3B(255, 255, 255));
    }
}

TEST_F(NodeDrawingTest, LaterFramesShowOnlyWhatTheyDraw) {
    const Color3B white{255, 255, 255}, grey{128, 128, 128};
    auto redSquare = [](NodeDrawingTest& p, engine::Scene*) {
        p.addSprite(p.square("r400.png", 400, 0xFF0000), {540, 960});
    };
    // Stretches a 16-unit picture to exactly the design area and returns the sprite so that a case
    // can change its opacity.
    auto fullScreen = [](NodeDrawingTest& p, const std::string& file) {
        Sprite* sprite = p.addSprite(file, {540, 960});
        sprite->setScale(1080 / 16.f, 1920 / 16.f);
        return sprite;
    };
    const std::vector<FrameSequenceCase> cases = {
        {"a translucent picture over the whole frame",
         redSquare,
         [&](NodeDrawingTest& p, engine::Scene*) {
             // White at opacity 128 over a cleared black frame gives grey 128 each time. Without
             // the clear the second frame would blend over the first and reach about 192, and the
             // red square could shine through.
             fullScreen(p, p.square("w16.png", 16, 0xFFFFFF))->setOpacity(128);
         },
         {{{540, 960}, grey}, {{100, 100}, grey}}},
        {"a picture over the whole frame with clear corners",
         redSquare,
         [&](NodeDrawingTest& p, engine::Scene*) {
             // The four transparent texels are in the middle of the picture, on the point (540,
             // 960) where the red square was. That point shows the clear colour only if the frame
             // was cleared under the picture.
             fullScreen(p, p.picture("corners.png", 16, 16, [](int x, int y) {
                 return (x == 7 || x == 8) && (y == 7 || y == 8) ? 0u : 0xFFFFFFFFu;
             }));
         },
         {{{540, 960}, kClear}, {{300, 500}, white}}},
        {"an opaque picture over the whole frame",
         redSquare,
         [&](NodeDrawingTest& p, engine::Scene*) {
             fullScreen(p, p.square("w16.png", 16, 0xFFFFFF));
         },
         {{{540, 960}, white}, {{5, 5}, white}, {{1075, 1915}, white}}},
        {"a scaled picture drawn smaller",
         [](NodeDrawingTest& p, engine::Scene*) {
             p.addSprite(p.square("w100.png", 100, 0xFFFFFF), {540, 960})->setScale(3);
         },
         [](NodeDrawingTest& p, engine::Scene*) {
             // The first scene's square reached 690 and this one ends at 640, so (680, 960) is
             // clear only if neither the old frame nor the larger scaled copy is used again. The
             // picture file is the one the first scene made.
             p.addSprite("w100.png", {540, 960})->setScale(2);
         },
         {{{620, 960}, white}, {{680, 960}, kClear}, {{540, 1040}, white}, {{540, 1100}, kClear}}},
        {"a scaled picture drawn in another part of the frame",
         [](NodeDrawingTest& p, engine::Scene*) {
             p.addSprite(p.square("w100.png", 100, 0xFFFFFF), {300, 960})->setScale(3);
         },
         [](NodeDrawingTest& p, engine::Scene*) {
             p.addSprite("w100.png", {800, 960})->setScale(3);
         },
         {{{800, 960}, white}, {{300, 960}, kClear}}},
    };
    for (const FrameSequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        c.first(*this, scene);
        // Several frames at one size give the renderer the chance to keep scaled copies before the
        // scene changes.
        for (int i = 0; i < 3; ++i) draw();
        scene->removeAllChildren();
        c.second(*this, scene);
        // Every frame is checked, since a fault in the kept copies or the left-out clear might
        // show only from the second frame on.
        for (int frame = 0; frame < 3; ++frame) {
            draw();
            for (const auto& [point, colour] : c.expected)
                EXPECT_TRUE(near(at(point.x, point.y), colour))
                    << point.x << "," << point.y << " in frame " << frame;
        }
    }
}

TEST_F(NodeDrawingTest, ScrollViewShowsItsContentOnlyInsideItself) {
    // The run without clipping shows that the content really does lie under the two outer points,
    // so their being clear in the first run is due to clipping.
    for (bool clipping : {true, false}) {
        SCOPED_TRACE(clipping ? "clipping" : "not clipping");
        scene->removeAllChildren();
        auto* view = engine::ScrollView::create();
        view->setContentSize({400, 400});
        view->setInnerContainerSize({400, 1200});
        view->setPosition({300, 300});
        view->setClippingEnabled(clipping);
        scene->addChild(view);
        Sprite* tall = Sprite::create(square("w100.png", 100, 0xFFFFFF));
        tall->setScale(2, 12);  // 200 x 1200: the whole inner container's height
        tall->setPosition(200, 600);
        view->addChild(tall);
        // The content is 800 units taller than the view, so half way leaves 400 hidden at each
        // end. It then spans -100 to 1100 on the screen, while the view covers 300 to 700.
        view->jumpToPercentVertical(50);
        draw();
        EXPECT_TRUE(near(at(500, 500), {255, 255, 255}));
        Color3B outside = clipping ? kClear : Color3B(255, 255, 255);
        EXPECT_TRUE(near(at(500, 250), outside));
        EXPECT_TRUE(near(at(500, 750), outside));
    }
}

TEST_F(NodeDrawingTest, FadeCoversTheOutgoingSceneThenUncoversTheIncomingOne) {
    addSprite(square("w16.png", 16, 0xFFFFFF), {540, 960})->setScale(1080 / 16.f, 1920 / 16.f);
    draw();
    engine::Scene* next = engine::Scene::create();
    Sprite* green = Sprite::create(square("g.png", 16, 0x00FF00));
    green->setPosition(540, 960);
    green->setScale(1080 / 16.f, 1920 / 16.f);
    next->addChild(green);
    // The fade lasts one second and has the next scene inside it, so the director goes on running
    // through the change.
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(1.f, next));
    // Frame by frame, at 60 a second: a quarter in, the old scene half covered; at the middle,
    // black; three quarters in, the new scene half covered; after the end, the new scene.
    struct Step {
        int frames;
        Color3B colour;
    };
    // The steps add up: 15, 30, 45 and finally 65 frames, which is past the 60 that the fade
    // takes.
    const Step steps[] = {
        {15, {128, 128, 128}}, {15, kClear}, {15, {0, 128, 0}}, {20, {0, 255, 0}}};
    for (const Step& step : steps) {
        // Counting from 1 leaves the last frame of each step to draw().
        for (int i = 1; i < step.frames; ++i) engine::Director::getInstance()->mainLoop(1.f / 60);
        draw();
        // Each half of the fade takes 30 frames, so the colour changes by about 255 / 30 = 8.5 a
        // frame. A tolerance of 12 allows for one frame of difference but not two.
        EXPECT_TRUE(near(at(540, 960), step.colour, 12)) << "after " << step.frames;
    }
}

TEST_F(NodeDrawingTest, MissingPictureDrawsNothingAndIsLoggedOncePerName) {
    // Created before the sprites, so that a message logged on creation would count as well as one
    // logged on drawing.
    engine::LogCapture capture;
    // The frame states its own rectangle, so the sprites have a size although there is no file to
    // take it from.
    auto* frame = engine::SpriteFrame::create("not-there.png", engine::Rect(0, 0, 100, 100));
    for (Vec2 point : {Vec2(300, 960), Vec2(700, 960)}) {
        Sprite* sprite = Sprite::createWithSpriteFrame(frame);
        sprite->setPosition(point);
        scene->addChild(sprite);
    }
    // A picture that does exist, to show that the missing one does not stop the rest of the scene
    // from being drawn.
    addSprite(square("w100.png", 100, 0xFFFFFF), {540, 500});
    draw();
    draw();
    EXPECT_TRUE(near(at(300, 960), kClear));
    EXPECT_TRUE(near(at(540, 500), {255, 255, 255}));
    int lines = 0;
    // Two sprites in two frames ask for the picture four times, yet one line is expected. Only
    // lines with the file's name count, so other messages do not matter.
    for (const std::string& line : capture.lines())
        if (line.find("not-there.png") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

// The columns of the box around a label's centre line that hold bright pixels.
std::pair<int, int> brightColumns(engine::OffscreenCanvas& canvas, int row) {
    // Both stay -1 when the row has no bright pixel, which the callers use to tell that no text
    // was drawn.
    int first = -1, last = -1;
    for (int x = 0; x < canvas.getWidth(); ++x) {
        Color3B c = canvas.pixel(x, row);
        // All three channels must be high, so white text counts but red text, or a coloured button
        // behind the text, does not.
        if (c.r > 200 && c.g > 200 && c.b > 200) {
            if (first < 0) first = x;
            last = x;
        }
    }
    return {first, last};
}

TEST_F(NodeDrawingTest, LabelTextIsDrawnCentredOnItsNodeInItsFontsColourTintedByTheNode) {
    engine::FileUtils::getInstance()->addSearchPath(KOLBARO_TEST_FIXTURES "/render", true);
    engine::Label* label = engine::Label::createWithBMFont("white80.fnt", "HHHH");
    ASSERT_NE(label, nullptr);
    label->setPosition(540, 960);
    scene->addChild(label);
    draw();
    // The canvas row through the label's middle: text in the middle, nothing at the sides.
    auto [first, last] = brightColumns(*canvas, 480);
    ASSERT_GE(first, 0) << "no text drawn";
    // The canvas has half the design's size, so the label's centre at 540 is column 270 and its
    // middle is row 480.
    EXPECT_NEAR((first + last) / 2.0, 270, 6);
    // Four bold capitals of 80 units are wider than two letters and narrower than the canvas.
    EXPECT_GT(last - first, 80);
    EXPECT_LT(last - first, 300);

    label->setColor({255, 0, 0});
    draw();
    // A red tint takes green and blue out of the white glyphs, so no column counts as bright any
    // more.
    EXPECT_EQ(brightColumns(*canvas, 480).first, -1) << "the tint did not reach the glyphs";
    label->setVisible(false);
    draw();
    for (int x = 0; x < kWidth; x += 3) ASSERT_TRUE(near(canvas->pixel(x, 480), kClear));
}

TEST_F(NodeDrawingTest, ButtonShowsItsPictureAndItsTitleInABitmapFont) {
    engine::FileUtils::getInstance()->addSearchPath(KOLBARO_TEST_FIXTURES "/render", true);
    auto* button =
        engine::Button::create(picture("btn.png", 400, 150, [](int, int) { return 0xFF2040A0u; }));
    button->setPosition({540, 960});
    button->setTitleText("HHH");
    button->setTitleFontName("white80.fnt");
    // The button spans 340 to 740, and three letters of this size in its middle leave the picture
    // uncovered at 380.
    button->setTitleFontSize(80);
    scene->addChild(button);
    draw();
    EXPECT_TRUE(near(at(380, 960), {0x20, 0x40, 0xA0}));  // the picture beside the title
    auto [first, last] = brightColumns(*canvas, 480);
    ASSERT_GE(first, 0) << "no title drawn";
    EXPECT_NEAR((first + last) / 2.0, 270, 6);
    EXPECT_GT(last - first, 40);
    // A title without a picture of its own greys when the button is disabled.
    button->setEnabled(false);
    draw();
    Color3B grey = at(380, 960);
    // The enabled button had blue 160 at this point, so disabled it must be below 140, a clear
    // change rather than a rounding difference.
    EXPECT_LT(grey.b, 0xA0 - 20);
}

TEST_F(NodeDrawingTest, ParticlesAreDrawnAroundTheirEmitter) {
    engine::ParticleSettings settings;
    settings.rate = 60;
    settings.life = 1;
    settings.speed = 100;
    // Size and colour are the same at the start and the end of a particle's life, so the reach and
    // brightness checked below do not depend on its age.
    settings.startSize = settings.endSize = 60;
    settings.startColor = {255, 255, 0, 255};
    settings.endColor = {255, 255, 0, 255};
    auto* particles = engine::ParticleSystem::createWithSettings(settings);
    particles->setPosition(540, 960);
    scene->addChild(particles);
    // Thirty frames make half a second, less than the one-second life, so no particle has expired
    // yet.
    for (int i = 0; i < 30; ++i) engine::Director::getInstance()->mainLoop(1.f / 60);
    draw();
    int lit = 0, far = 0;
    // Every fourth pixel each way is enough, as a particle of 60 units is about 30 pixels wide.
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) {
            Color3B c = canvas->pixel(x, y);
            if (c.r < 100) continue;
            // Distances are taken from the emitter's place on the canvas. A particle can reach 50
            // + 30 = 80 units, or 40 pixels, so the limit of 60 leaves some room.
            float dx = x - 270.f, dy = y - 480.f;
            // Half a second at 100 units a second, plus half a particle, in pixels.
            (dx * dx + dy * dy <= 60.f * 60.f ? lit : far)++;
        }
    EXPECT_GT(lit, 10);
    EXPECT_EQ(far, 0);
}

TEST_F(NodeDrawingTest, CookPictureStandsOnItsNodeAndFollowsIt) {
    engine::FileUtils::getInstance()->addSearchPath(KOLBARO_TEST_FIXTURES "/render", true);
    // Made before the skeleton and its atlas are loaded. The test does not use this name again;
    // the picture reaches the cook through those fixture files.
    picture("cook_fixture.png", 100, 200, [](int, int) { return 0xFFFF8000u; });
    auto* cook = engine::SkeletonAnimation::createWithJsonFile("cook.json", "cook.atlas");
    ASSERT_NE(cook, nullptr);
    cook->setAnimation(0, "idle", true);
    cook->setPosition(300, 400);
    scene->addChild(cook);
    draw();
    const Color3B orange{255, 128, 0};
    // The node's position is at the cook's feet: 100 units above it is inside the 200-unit
    // picture, and 50 below it is empty. A picture centred on the node would cover both points.
    EXPECT_TRUE(near(at(300, 500), orange));
    EXPECT_TRUE(near(at(300, 350), kClear));
    // After the move the old place must be clear and the new one orange, at the same 100 units
    // above the node.
    cook->setPosition(800, 1400);
    draw();
    EXPECT_TRUE(near(at(300, 500), kClear));
    EXPECT_TRUE(near(at(800, 1500), orange));
}

}  // namespace
