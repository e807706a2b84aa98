// The numbers, sounds and small helpers that the files of BubbleMain share: BubbleMain.cpp (the
// game: shots, flight, the end, the named interface), BubbleMainSetup.cpp (the scene and the
// level's board), BubbleMainView.cpp (the core's events as sprites, sounds and scores) and
// BubbleMainInput.cpp (touches and contacts). Included by those files only.
#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Types.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Sprite.h"

namespace bubble_main {

constexpr int kShooterZ = 5;
constexpr int kPoppedZ = 5;
constexpr int kFallingZ = 10;
constexpr int kAimGuideZ = 4;  // over the board's bubbles, under popped and falling ones
constexpr int kLabelPulseTag = 10;
constexpr int kSplashActionTag = 77;
constexpr float kBoardStartY = -94.f;
constexpr float kBottomStrip = 200.f;  // touches below it never fire
constexpr int kPots = 5;
inline const engine::PhysicsMaterial kMaterial(0.1f, 1.0f, 0.f);

constexpr const char* kMusic = "sound/game_sound.aac";
constexpr const char* kBurstSmall = "sound/bursting_1.mp3";
constexpr const char* kBurstBig = "sound/bursting_2.mp3";
constexpr const char* kSplashSound = "sound/water_splash.mp3";
constexpr const char* kPopSound = "sound/pop.aac";
constexpr const char* kSparkSound = "sound/spark.aac";
constexpr const char* kLostSound = "sound/lost.mp3";
constexpr int kLostFadeTag = 78;
constexpr int kLostFlashTag = 79;
constexpr float kLostFadeSeconds = 0.4f;
constexpr float kLostFlashSeconds = 0.15f;

inline engine::Size screen() {
    return engine::Director::getInstance()->getVisibleSize();
}

inline void playEffect(const char* file) {
    engine::AudioEngine::getInstance()->playEffect(file, false, 1.f, 0.f, 1.f);
}

// A picture, or an empty sprite (with a log line) when the file is missing, so that whatever the
// sprite carries (a body, a position) is still there.
inline engine::Sprite* pictureOrEmpty(const std::string& file) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (sprite) return sprite;
    engine::log("BubbleMain: missing picture %s, an empty sprite stands in", file.c_str());
    return engine::Sprite::create();
}

}  // namespace bubble_main
