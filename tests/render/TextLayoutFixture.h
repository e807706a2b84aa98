// Screens drawn with the real fonts, for tests that measure their texts: the drawing system
// started on SDL's dummy video driver, the device language set per case and put back after, and
// the size a label's text takes as the renderer draws it.
#pragma once

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Types.h"
#include "engine/platform/Application.h"
#include "engine/render/FontStore.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Label.h"
#include "screens/ScreensFixture.h"
#include "shell/LanguageManager.h"

// Design units: the smallest text a phone shows legibly.
constexpr float kReadable = 26.f;

class TextLayoutTest : public ScreensFixture {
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

    // The device language from now on, with the texts of that language.
    static void useLanguage(const char* code) {
        engine::Application::setCurrentLanguageCode(code);
        LanguageManager::destroyInstance();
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

    // The label shows a text that fits its box in a readable size, at the window's scale and at
    // the design size.
    void expectFitsItsBox(const engine::Label* label) {
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->getString().empty());
        const engine::Size box = label->getDimensions();
        ASSERT_GT(box.width * box.height, 0.f) << "no box to fit";
        EXPECT_GE(label->getFontSize(), kReadable);
        for (float scale : {0.5f, 1.0f}) {
            SCOPED_TRACE(scale);
            const engine::Size text = drawnSize(label, scale);
            EXPECT_LE(text.height, box.height);
            // A wrapped line fills the box; the outline spills by its width.
            EXPECT_LE(text.width, box.width + 2 * label->getOutline() + 2.f);
        }
    }

    engine::FontStore fonts_{nullptr};

  private:
    std::string savedLanguage_;
};
