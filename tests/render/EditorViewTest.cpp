// The level editor's view in a window-sized off-screen run: a drag over the board paints one
// stroke through the window's touches, Ctrl+Z and Ctrl+Shift+Z undo and redo it, a field is typed
// into and kept with Enter, Ctrl+S saves the files, unsaved work is copied aside until a save,
// and the board draws.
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
        EditorScene::Setup setup;
        setup.root = dir_.file("levels");
        setup.level = 0;  // a new level, number 1 in an empty folder
        setup.recoveryFolder = dir_.file("recovery");
        engine::Scene* scene = EditorScene::createScene(setup, &layer_);
        ASSERT_NE(scene, nullptr);
        director->runWithScene(scene);
        frames(2);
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

}  // namespace
