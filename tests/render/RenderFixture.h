// A clean director running one scene, an off-screen canvas of 540 x 960 (the default window) and
// a temporary search path where a test draws its own pictures: flat shapes of known colours, so a
// pixel of a screenshot tells exactly which node was drawn there.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "TempWritableDir.h"
#include "engine/core/Director.h"
#include "engine/core/RenderView.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/OffscreenCanvas.h"
#include "engine/render/SdlSystem.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

class RenderTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 540, kHeight = 960;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto* director = engine::Director::getInstance();
        director->reset();
        director->setRenderView(engine::RenderView::createWithRect(
            "Kolbaro", engine::Rect(0, 0, float(kWidth), float(kHeight))));
        director->getRenderView()->setDesignResolutionSize(1080, 1920,
                                                           engine::ResolutionPolicy::EXACT_FIT);
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->addSearchPath(dir.path(), true);
        ASSERT_TRUE(engine::SdlSystem::startDrawing());
        canvas = engine::OffscreenCanvas::create(kWidth, kHeight);
        ASSERT_TRUE(canvas);
        scene = engine::Scene::create();
        director->runWithScene(scene);
    }

    void TearDown() override {
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setRenderView(engine::RenderView::create("Kolbaro"));
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
        canvas.reset();
    }

  public:
    // A picture of size w x h whose pixel (x, y from the top-left) is paint(x, y) as 0xAARRGGBB.
    template <typename Paint>
    std::string picture(const std::string& name, int w, int h, Paint paint) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* pixels = static_cast<Uint32*>(surface->pixels);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[y * surface->pitch / 4 + x] = paint(x, y);
        IMG_SavePNG(surface, dir.file(name).c_str());
        SDL_FreeSurface(surface);
        return name;
    }
    // An opaque disc of the colour on a transparent square (a bubble).
    std::string disc(const std::string& name, int size, Uint32 rgb) {
        return picture(name, size, size, [=](int x, int y) {
            float dx = x + 0.5f - size / 2.f, dy = y + 0.5f - size / 2.f;
            return dx * dx + dy * dy <= size * size / 4.f ? 0xFF000000u | rgb : 0u;
        });
    }
    std::string square(const std::string& name, int size, Uint32 rgb) {
        return picture(name, size, size, [=](int, int) { return 0xFF000000u | rgb; });
    }

    // The canvas pixel under a design point (y up).
  protected:
    engine::Color3B at(float x, float y) {
        return canvas->pixel(static_cast<int>(x * kWidth / 1080.f),
                             static_cast<int>((1920.f - y) * kHeight / 1920.f));
    }
    void draw() {
        engine::Director::getInstance()->mainLoop(1.f / 60.f);
        canvas->draw(engine::Director::getInstance()->getRunningScene());
    }

    TempWritableDir dir;
    std::unique_ptr<engine::OffscreenCanvas> canvas;
    engine::Scene* scene = nullptr;

  private:
    std::vector<std::string> savedPaths_;
};

// Colours compare within a small tolerance (filtering at edges, rounding of blends).
inline ::testing::AssertionResult near(const engine::Color3B& got, const engine::Color3B& want,
                                       int tolerance = 6) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << ", " << int(got.g) << ", " << int(got.b) << "), want ("
           << int(want.r) << ", " << int(want.g) << ", " << int(want.b) << ")";
}
