/*
 * Starts the SDL libraries in layers, each relying on the one before: the core, then PNG and font
 * support for drawing, then the video subsystem. Drawing and video each keep a three-way state, so
 * a later call returns the first outcome without trying again. Audio needs only the core, and its
 * subsystem is asked for anew on each call.
 */
#include "engine/render/SdlSystem.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/FontStore.h"
#include "engine/ui/Label.h"

namespace engine {

namespace {
// Results are remembered so that a failing part logs once, not on every try.
enum class State { NotTried, Up, Failed };
State drawing = State::NotTried;
State video = State::NotTried;

bool startCore() {
    // The static runs SDL_Init once and keeps a failure too, which then refuses drawing and audio
    // alike.
    static bool up = SDL_Init(0) == 0;
    return up;
}
}  // namespace

namespace {
// Labels measure their texts with the fonts they are drawn with, at the design size.
void installTextMeasure() {
    static FontStore fonts(nullptr);
    Label::setTextMeasure([](const Label& label, float fontSize, float wrapWidth) {
        const std::string face = faceOf(label);
        const int pixels = std::max(1, static_cast<int>(std::lround(fontSize)));
        // An outline of 0.3 rounds to 0 and is raised to 1, so a thin outline is still passed on
        // as one.
        const int outline = label.getOutline() > 0
                                ? std::max(1, static_cast<int>(std::lround(label.getOutline())))
                                : 0;
        return fonts.measure(face, label.getString(), pixels, outline, static_cast<int>(wrapWidth));
    });
}
}  // namespace

bool SdlSystem::startDrawing() {
    if (drawing != State::NotTried) return drawing == State::Up;
    // Set before the first step, so that each early return below leaves the failure remembered.
    drawing = State::Failed;
    if (!startCore()) {
        log("render: SDL would not start: %s", SDL_GetError());
        return false;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        log("render: SDL_image has no PNG support: %s", IMG_GetError());
        return false;
    }
    if (TTF_Init() != 0) {
        log("render: SDL_ttf would not start: %s", TTF_GetError());
        return false;
    }
    drawing = State::Up;
    installTextMeasure();
    return true;
}

bool SdlSystem::startVideo() {
    if (video != State::NotTried) return video == State::Up;
    video = State::Failed;
    if (!startDrawing()) return false;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("render: no display for a window: %s", SDL_GetError());
        return false;
    }
    video = State::Up;
    return true;
}

bool SdlSystem::videoTried() {
    return video != State::NotTried;
}

bool SdlSystem::startAudio() {
    return startCore() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void SdlSystem::stopAudio() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
