// A test's editor session in a 960 x 960 window of the dummy video driver: the game launched,
// the session's window switching between the editor's design size and the game's, a frame
// stepper and a key press. Each test opens the session on the setup it needs.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "LaunchedGame.h"
#include "TempWritableDir.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "hosts/editview/EditorPlay.h"
#include "hosts/editview/EditorScene.h"

class EditorPlayFixture : public ::testing::Test {
  protected:
    static constexpr int kFrame = 960;

    // Use under ASSERT_NO_FATAL_FAILURE: a launch or an open that fails ends the test.
    void openSession(const editview::EditorScene::Setup& setup) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_TRUE(game_.launch());
        view_ = engine::RenderView::createWithRect(
            "Kolbaro editor", engine::Rect(0, 0, float(kFrame), float(kFrame)));
        engine::Director::getInstance()->setRenderView(view_);
        using editview::EditorScene;
        session_ = std::make_unique<editview::EditorPlay>(editview::EditorPlay::Hooks{
            [this](bool game) {
                view_->setDesignResolutionSize(game ? 1080.f : EditorScene::kWidth,
                                               game ? 1920.f : EditorScene::kHeight,
                                               engine::ResolutionPolicy::EXACT_FIT);
            },
            [] { return std::vector<std::string>(); }, ""});
        ASSERT_TRUE(session_->open(setup));
    }
    void TearDown() override {
        session_.reset();
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setRenderView(engine::RenderView::create("Kolbaro"));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            session_->beforeFrame();
            engine::Director::getInstance()->mainLoop(1.f / 60.f);
        }
    }
    // A key pressed in the editor, then a frame; whether the editor took it.
    bool press(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        event.key.keysym.mod = mod;
        const bool taken = session_->layer()->handleEvent(event);
        frames(1);
        return taken;
    }

    TempWritableDir dir_;
    LaunchedGame game_;
    engine::RenderView* view_ = nullptr;
    std::unique_ptr<editview::EditorPlay> session_;
};
