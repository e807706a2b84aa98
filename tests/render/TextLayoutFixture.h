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

#include "common/LanguageManager.h"
#include "engine/base/Types.h"
#include "engine/platform/Application.h"
#include "engine/render/FontStore.h"
#include "engine/render/SdlSystem.h"
#include "engine/ui/Label.h"
#include "screens/ScreensFixture.h"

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

    // A text's drawn size in design units at the scale (pixels per design unit), as the renderer
    // draws it: its font size and outline in design units, wrapped at wrapWidth when above 0.
    engine::Size drawnSize(const std::string& face, const std::string& text, float fontSize,
                           float outlineWidth, float wrapWidth, float scale) {
        const float pixelSize = std::max(4.f, std::round(fontSize * scale));
        const float unitsPerPixel = fontSize / pixelSize;
        const int outline =
            outlineWidth > 0 ? std::max(1, int(std::lround(outlineWidth / unitsPerPixel))) : 0;
        engine::Size pixels =
            fonts_.measure(face, text, int(pixelSize), outline, int(wrapWidth / unitsPerPixel));
        return engine::Size(pixels.width * unitsPerPixel, pixels.height * unitsPerPixel);
    }
    // A label's text, wrapped at the width of its box.
    engine::Size drawnSize(const engine::Label* label, float scale) {
        return drawnSize(engine::faceOf(*label), label->getString(), label->getFontSize(),
                         label->getOutline(), label->getDimensions().width, scale);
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
