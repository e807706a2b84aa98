// The level editor's view in a window-sized off-screen run: a drag over the board paints one
// stroke through the window's touches, Ctrl+Z and Ctrl+Shift+Z undo and redo it, a field is typed
// into and kept with Enter, Ctrl+S saves the files, unsaved work is copied aside until a save
// and offered back when the level opens again, leaving a level with unsaved changes (quitting,
// opening another) asks first, and the board draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempWritableDir.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/render/OffscreenCanvas.h"
#include "engine/render/SdlSystem.h"
#include "hosts/editor/LevelFiles.h"
#include "hosts/editview/EditorScene.h"

namespace {

using editview::EditorScene;

class EditorViewTest : public ::testing::Test {
  protected:
    static constexpr int kFrame = 960;  // pixels; the design space is 1920 x 1920

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto* director = engine::Director::getInstance();
        director->reset();
        view_ = engine::RenderView::createWithRect(
            "Kolbaro editor", engine::Rect(0, 0, float(kFrame), float(kFrame)));
        director->setRenderView(view_);
        view_->setDesignResolutionSize(EditorScene::kWidth, EditorScene::kHeight,
                                       engine::ResolutionPolicy::EXACT_FIT);
        std::filesystem::create_directories(dir_.file("levels/json"));
        engine::Scene* scene = EditorScene::createScene(setup(0), &layer_);  // a new level, 1
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        frames(2);
    }
    EditorScene::Setup setup(int level, const std::string& root = "levels") {
        EditorScene::Setup setup;
        setup.root = dir_.file(root);
        setup.level = level;
        setup.recoveryFolder = dir_.file("recovery");
        setup.quit = [this] { ++quits_; };
        return setup;
    }
    // A new session of the editor on level N, as after a crash of this one.
    void reopen(int level, const std::string& root = "levels") {
        engine::Scene* scene = EditorScene::createScene(setup(level, root), &layer_);
        ASSERT_NE(scene, nullptr);
        engine::Director::getInstance()->replaceScene(scene);
        frames(2);
    }
    // Level 1 saved with one bubble, then a second one drawn and not saved.
    void saveOneBubbleThenDrawAnother() {
        tap(bx(117), by(1794));
        key(SDLK_s, KMOD_LCTRL);
        ASSERT_FALSE(layer_->unsaved());
        tap(bx(211), by(1794));
        frames(1);
        ASSERT_TRUE(layer_->unsaved());
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setRenderView(engine::RenderView::create("Kolbaro"));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.f / 60.f);
    }
    // The window pixel of a design point (y up).
    static float px(float designX) { return designX / 2; }
    static float py(float designY) { return (EditorScene::kHeight - designY) / 2; }
    // The window pixel of a board point: the board node stands at y -94.
    static float bx(int x) { return px(static_cast<float>(x)); }
    static float by(int y) { return py(static_cast<float>(y - 94)); }

    void key(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        EXPECT_TRUE(layer_->handleEvent(event));
        frames(1);
    }
    void type(const std::string& text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        snprintf(event.text.text, sizeof event.text.text, "%s", text.c_str());
        EXPECT_TRUE(layer_->handleEvent(event));
    }
    void tap(float x, float y) {
        view_->handleTouchBegan(1, x, y);
        frames(1);
        view_->handleTouchEnded(1, x, y);
        frames(1);
    }
    const editor::LevelDocument& doc() const { return layer_->levelEditor().document(); }

    TempWritableDir dir_;
    engine::RenderView* view_ = nullptr;
    EditorScene* layer_ = nullptr;
    int quits_ = 0;
};

TEST_F(EditorViewTest, ADragPaintsOneStrokeThatUndoesAndRedoesWhole) {
    // Along the top row, cells 0 to 3 (x 117 to 399 at y 1794).
    view_->handleTouchBegan(1, bx(117), by(1794));
    frames(1);
    for (int x : {160, 211, 260, 305, 350, 399}) {
        view_->handleTouchMoved(1, bx(x), by(1794));
        frames(1);
    }
    view_->handleTouchEnded(1, bx(399), by(1794));
    frames(1);
    ASSERT_EQ(doc().bubbles.size(), 4u);
    EXPECT_EQ(doc().bubbles.front(), (editor::BoardPoint{117, 1794}));
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_TRUE(doc().bubbles.empty());  // the whole drag was one step
    key(SDLK_z, KMOD_LCTRL | KMOD_LSHIFT);
    EXPECT_EQ(doc().bubbles.size(), 4u);
    // A touch on the panel paints nothing.
    tap(px(1500), py(300));
    EXPECT_EQ(doc().bubbles.size(), 4u);
}

TEST_F(EditorViewTest, ToolKeysAndTheMirrorPaintWhatTheySay) {
    key(SDLK_a);
    key(SDLK_m);
    tap(bx(117), by(1794));
    EXPECT_TRUE(doc().isAnchor({117, 1794}));
    EXPECT_TRUE(doc().isAnchor({963, 1794}));  // its mirror
    key(SDLK_e);
    tap(bx(211), by(1713 - 81));  // row 2, column 1
    EXPECT_TRUE(doc().isElectric({211, 1632}));
    EXPECT_TRUE(doc().isElectric({869, 1632}));
}

TEST_F(EditorViewTest, AFieldTypedIntoIsKeptWithEnterAndTheLevelSavesWithCtrlS) {
    // The shots' value: the fourth field, its button from x 1420, at y 1490 - 3 * 72.
    tap(px(1560), py(1490 - 3 * 72));
    key(SDLK_BACKSPACE);
    key(SDLK_BACKSPACE);
    type("44");
    key(SDLK_RETURN);
    EXPECT_EQ(doc().shots, 44);
    tap(bx(117), by(1794));
    key(SDLK_s, KMOD_LCTRL);
    editor::LevelFiles files(dir_.file("levels"));
    EXPECT_EQ(editor::LevelFiles::readFile(files.levelPath(1)), editor::levelText(doc()));
    EXPECT_EQ(editor::LevelFiles::readFile(files.scenePath("levels/level1.csb")),
              editor::sceneText(doc()));
}

TEST_F(EditorViewTest, UnsavedWorkIsCopiedAsideUntilTheSave) {
    const std::string copy = dir_.file("recovery/level1/json/Level1.json");
    tap(bx(117), by(1794));
    frames(1);
    EXPECT_EQ(editor::LevelFiles::readFile(copy), editor::levelText(doc()));
    tap(bx(211), by(1794));
    frames(1);
    EXPECT_EQ(editor::LevelFiles::readFile(copy), editor::levelText(doc()));
    key(SDLK_s, KMOD_LCTRL);
    EXPECT_FALSE(std::filesystem::exists(copy));
}

TEST_F(EditorViewTest, TheEditorDrawsItsBoardAndPanel) {
    ASSERT_TRUE(engine::SdlSystem::startDrawing());
    auto canvas = engine::OffscreenCanvas::create(kFrame, kFrame);
    ASSERT_TRUE(canvas);
    tap(bx(540), by(1713));
    canvas->draw(engine::Director::getInstance()->getRunningScene());
    EXPECT_TRUE(canvas->savePng(dir_.file("editor.png")));
    EXPECT_GT(std::filesystem::file_size(dir_.file("editor.png")), 10000u);
}

TEST_F(EditorViewTest, UnsavedWorkOfACrashedSessionIsOfferedAndRestoredWithY) {
    saveOneBubbleThenDrawAnother();
    const std::string levelFile = dir_.file("levels/json/Level1.json");
    const auto saved = editor::LevelFiles::readFile(levelFile);
    reopen(1);
    ASSERT_NE(layer_->question().find("unsaved work"), std::string::npos) << layer_->question();
    EXPECT_EQ(doc().bubbles.size(), 1u);  // the saved level, until the answer
    tap(bx(399), by(1794));               // the question stands over the board
    EXPECT_EQ(doc().bubbles.size(), 1u);
    tap(px(1820), py(1600));  // and over the panel's Open button
    ASSERT_NE(layer_->question().find("unsaved work"), std::string::npos) << layer_->question();
    key(SDLK_y);
    EXPECT_TRUE(layer_->question().empty());
    EXPECT_EQ(doc().bubbles.size(), 2u);
    EXPECT_TRUE(layer_->unsaved());
    EXPECT_EQ(editor::LevelFiles::readFile(levelFile), saved);
    key(SDLK_z, KMOD_LCTRL);  // back to the saved level
    EXPECT_EQ(doc().bubbles.size(), 1u);
}

TEST_F(EditorViewTest, ARecoveryCopyRefusedWithNIsKeptAsideAndNotOfferedAgain) {
    saveOneBubbleThenDrawAnother();
    reopen(1);
    ASSERT_FALSE(layer_->question().empty());
    key(SDLK_n);
    EXPECT_EQ(doc().bubbles.size(), 1u);
    EXPECT_NE(layer_->status().find("kept in"), std::string::npos) << layer_->status();
    EXPECT_FALSE(std::filesystem::exists(dir_.file("recovery/level1")));
    size_t kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.file("recovery")))
        kept += entry.path().filename().string().rfind("level1-kept-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(kept, 1u);
    reopen(1);
    EXPECT_TRUE(layer_->question().empty());
}

TEST_F(EditorViewTest, ARecoveryCopyOfAnotherAssetsFoldersLevelSaysSo) {
    saveOneBubbleThenDrawAnother();
    std::filesystem::copy(dir_.file("levels"), dir_.file("other"),
                          std::filesystem::copy_options::recursive);
    reopen(1, "other");
    EXPECT_NE(layer_->question().find("made from the level of " + dir_.file("levels")),
              std::string::npos)
        << layer_->question();
    key(SDLK_n);
    reopen(1, "levels");  // set aside: offered no more
    EXPECT_TRUE(layer_->question().empty());
}

TEST_F(EditorViewTest, ADamagedRecoveryCopyIsSaidAndTheSavedLevelOpens) {
    saveOneBubbleThenDrawAnother();
    std::string error;
    ASSERT_TRUE(editor::LevelFiles::writeWhole(dir_.file("recovery/level1/json/Level1.json"),
                                               "{\"level_id\": 1, \"filen", &error));
    reopen(1);
    EXPECT_TRUE(layer_->question().empty());
    EXPECT_NE(layer_->status().find("cannot be read"), std::string::npos) << layer_->status();
    EXPECT_EQ(doc().bubbles.size(), 1u);
}

TEST_F(EditorViewTest, QuittingWithUnsavedChangesAsksToSaveDiscardOrStay) {
    key(SDLK_q, KMOD_LCTRL);
    EXPECT_EQ(quits_, 1);  // nothing to lose: no question
    tap(bx(117), by(1794));
    key(SDLK_q, KMOD_LCTRL);
    ASSERT_NE(layer_->question().find("unsaved changes"), std::string::npos);
    key(SDLK_ESCAPE);  // stay
    EXPECT_EQ(quits_, 1);
    EXPECT_TRUE(layer_->unsaved());
    key(SDLK_q, KMOD_LCTRL);
    key(SDLK_s);  // save, then quit
    EXPECT_EQ(quits_, 2);
    EXPECT_FALSE(layer_->unsaved());
    EXPECT_TRUE(std::filesystem::exists(dir_.file("levels/json/Level1.json")));
    const auto saved = editor::LevelFiles::readFile(dir_.file("levels/json/Level1.json"));
    tap(bx(211), by(1794));
    frames(1);
    ASSERT_TRUE(std::filesystem::exists(dir_.file("recovery/level1")));
    key(SDLK_q, KMOD_LCTRL);
    key(SDLK_d);  // discard: the recovery copy goes too, the saved file stays
    EXPECT_EQ(quits_, 3);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("recovery/level1")));
    EXPECT_EQ(editor::LevelFiles::readFile(dir_.file("levels/json/Level1.json")), saved);
}

TEST_F(EditorViewTest, ASaveRefusedWhileLeavingKeepsTheEditorOpen) {
    saveOneBubbleThenDrawAnother();
    // The level file changes on disk behind the editor's back.
    std::string error;
    ASSERT_TRUE(editor::LevelFiles::writeWhole(dir_.file("levels/json/Level1.json"),
                                               "{\"level_id\": 1}\n", &error));
    key(SDLK_q, KMOD_LCTRL);
    key(SDLK_s);
    EXPECT_EQ(quits_, 0);
    EXPECT_TRUE(layer_->unsaved());
    EXPECT_NE(layer_->status().find("changed on disk"), std::string::npos) << layer_->status();
    EXPECT_TRUE(std::filesystem::exists(dir_.file("recovery/level1")));
}

TEST_F(EditorViewTest, CtrlOOpensAnotherLevelAskingFirstAboutUnsavedChanges) {
    saveOneBubbleThenDrawAnother();
    // Level 2: a level of the folder with one bubble in the middle of the top row.
    editor::LevelDocument two = editor::LevelDocument::blank(2);
    two.placeBubble({493, 1794});
    std::string error;
    editor::LevelFiles files(dir_.file("levels"));
    ASSERT_TRUE(files.save(two, &error)) << error;
    // A number without a level file is said, and nothing is asked or lost.
    key(SDLK_o, KMOD_LCTRL);
    type("9");
    key(SDLK_RETURN);
    EXPECT_TRUE(layer_->question().empty());
    EXPECT_NE(layer_->status().find("no level 9"), std::string::npos) << layer_->status();
    EXPECT_EQ(doc().levelId, 1);
    EXPECT_TRUE(layer_->unsaved());
    key(SDLK_o, KMOD_LCTRL);
    type("2");
    EXPECT_EQ(layer_->questionInput(), "2");
    key(SDLK_RETURN);
    ASSERT_NE(layer_->question().find("before opening level 2"), std::string::npos);
    key(SDLK_s);
    EXPECT_EQ(doc().levelId, 2);
    EXPECT_EQ(doc().bubbles, (std::vector<editor::BoardPoint>{{493, 1794}}));
    EXPECT_FALSE(layer_->unsaved());
    EXPECT_FALSE(layer_->levelEditor().canUndo());
    // Level 1's second bubble was saved on the way.
    editor::LevelDocument one;
    ASSERT_TRUE(editor::LevelFiles(dir_.file("levels")).open(1, &one, nullptr));
    EXPECT_EQ(one.bubbles.size(), 2u);
    // Ctrl+N: a new level above every level of the folder.
    key(SDLK_n, KMOD_LCTRL);
    EXPECT_EQ(doc().levelId, 3);
    EXPECT_TRUE(doc().bubbles.empty());
}

TEST_F(EditorViewTest, CtrlWheelZoomsAroundThePointerAndAZoomedBoardPansToItsSides) {
    // The pointer over row 3, column 2; the wheel with Ctrl zooms in three steps.
    const editor::GridCell under{3, 2};
    const engine::Vec2 at = layer_->cellPoint(under);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = static_cast<int>(px(at.x));
    motion.motion.y = static_cast<int>(py(at.y));
    layer_->handleEvent(motion);
    SDL_SetModState(KMOD_LCTRL);
    for (int i = 0; i < 3; ++i) {
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.y = 1;
        EXPECT_TRUE(layer_->handleEvent(wheel));
    }
    SDL_SetModState(KMOD_NONE);
    const engine::Vec2 now = layer_->cellPoint(under);
    EXPECT_NEAR(now.x, at.x, 3.f);
    EXPECT_NEAR(now.y, at.y, 3.f);
    // Zoomed in, the two ends of a row of 11 are outside the view until it pans to them.
    EXPECT_GT(layer_->cellPoint({1, 10}).x, EditorScene::kBoardWidth);
    // Panned as far as it goes, the board's side meets the view's: no further.
    const float zoom = 1.15f * 1.15f * 1.15f;
    for (int i = 0; i < 12; ++i) key(SDLK_RIGHT);
    EXPECT_NEAR(layer_->cellPoint({1, 10}).x, EditorScene::kBoardWidth - 70 * zoom, 0.5f);
    for (int i = 0; i < 30; ++i) key(SDLK_LEFT);
    const float left = layer_->cellPoint({1, 0}).x;
    EXPECT_NEAR(left, 70 * zoom, 0.5f);
    tap(px(left), py(layer_->cellPoint({1, 0}).y));
    EXPECT_EQ(doc().pieceAt({70, 1713}), editor::Piece::Bubble);
    // 0 sets the view back.
    key(SDLK_0);
    EXPECT_NEAR(layer_->cellPoint({1, 0}).x, 70.f, 0.5f);
}

TEST_F(EditorViewTest, CtrlBackspaceDropsAWordAndAFieldSetSaysSoInTheStatus) {
    // The English description: the seventh field, at y 1490 - 6 * 72.
    tap(px(1650), py(1490 - 6 * 72));
    type("Three rows to warm up");
    key(SDLK_BACKSPACE, KMOD_LCTRL);
    key(SDLK_BACKSPACE, KMOD_LCTRL);
    type("start");
    key(SDLK_RETURN);
    EXPECT_EQ(doc().description, "Three rows to start");
    EXPECT_NE(layer_->status().find("set to \"Three rows to start\""), std::string::npos)
        << layer_->status();
    // A wrong value says why; the next value that holds takes the error away.
    tap(px(1650), py(1490 - 5 * 72));
    type("many");
    key(SDLK_RETURN);
    EXPECT_NE(layer_->status().find("stars wants three whole scores"), std::string::npos);
    tap(px(1650), py(1490 - 5 * 72));
    key(SDLK_BACKSPACE, KMOD_LCTRL);
    type("1000 2000 3000");
    key(SDLK_RETURN);
    EXPECT_EQ(doc().starTargets, (std::vector<int>{1000, 2000, 3000}));
    EXPECT_EQ(layer_->status().find("stars wants"), std::string::npos) << layer_->status();
}

TEST_F(EditorViewTest, TheRightButtonErasesAsItDragsAndTheMiddleButtonDragsTheView) {
    // Four bubbles along the top row, one stroke.
    view_->handleTouchBegan(1, bx(117), by(1794));
    for (int x : {211, 305, 399}) view_->handleTouchMoved(1, bx(x), by(1794));
    view_->handleTouchEnded(1, bx(399), by(1794));
    frames(1);
    ASSERT_EQ(doc().bubbles.size(), 4u);
    auto button = [&](Uint32 type, Uint8 which, int x, int y) {
        SDL_Event event{};
        event.type = type;
        event.button.type = type;
        event.button.button = which;
        event.button.x = x;
        event.button.y = y;
        EXPECT_TRUE(layer_->handleEvent(event));
    };
    auto motion = [&](int x, int y) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        layer_->handleEvent(event);
    };
    // The right button over the middle two: erased as one step, the bubble tool kept.
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, int(bx(211)), int(by(1794)));
    motion(int(bx(305)), int(by(1794)));
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, int(bx(305)), int(by(1794)));
    frames(1);
    EXPECT_EQ(doc().bubbles, (std::vector<editor::BoardPoint>{{117, 1794}, {399, 1794}}));
    EXPECT_EQ(layer_->levelEditor().tool(), editor::Tool::Bubble);
    key(SDLK_z, KMOD_LCTRL);
    EXPECT_EQ(doc().bubbles.size(), 4u);
    // Zoomed in, the middle button drags the board with the pointer, by window pixels.
    for (int i = 0; i < 4; ++i) key(SDLK_EQUALS);
    const engine::Vec2 before = layer_->cellPoint({5, 5});
    button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 300, 400);
    motion(280, 430);
    motion(260, 460);
    button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 260, 460);
    const engine::Vec2 after = layer_->cellPoint({5, 5});
    EXPECT_NEAR(after.x - before.x, -80.f, 0.5f);   // 40 pixels left, 2 design units each
    EXPECT_NEAR(after.y - before.y, -120.f, 0.5f);  // 60 pixels down
    EXPECT_EQ(doc().bubbles.size(), 4u);            // and paints nothing
}

TEST_F(EditorViewTest, AStrokeThatChangesNothingOrAChangeUndoneLeavesNothingUnsaved) {
    tap(bx(117), by(1794));
    key(SDLK_s, KMOD_LCTRL);
    ASSERT_FALSE(layer_->unsaved());
    tap(bx(117), by(1794));  // a bubble where there is one
    key(SDLK_x);
    tap(bx(211), by(1794));  // an eraser where there is none
    EXPECT_FALSE(layer_->unsaved());
    tap(bx(117), by(1794));
    frames(1);
    EXPECT_TRUE(layer_->unsaved());
    EXPECT_TRUE(std::filesystem::exists(dir_.file("recovery/level1")));
    key(SDLK_z, KMOD_LCTRL);
    frames(1);
    EXPECT_FALSE(layer_->unsaved());
    EXPECT_FALSE(std::filesystem::exists(dir_.file("recovery/level1")));
    key(SDLK_q, KMOD_LCTRL);
    EXPECT_TRUE(layer_->question().empty());
    EXPECT_EQ(quits_, 1);
}

}  // namespace
