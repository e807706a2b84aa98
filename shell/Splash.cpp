/*
 * Builds the logo layer, starts its sound and sets the timer that replaces the scene with the
 * poster. createScene() calls create(), which runs init(); init() does all the set-up. There are
 * two ways out, the timer and, when the stored decision is set, a tap; both fade to a new scene,
 * and the tap cancels the timer first.
 */
#include "shell/Splash.h"

#include <cstdio>

#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/sprites/Animate.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/ui/Sprite.h"
#include "shell/MainScene.h"
#include "shell/PosterScene.h"

engine::Scene* Splash::createScene() {
    Splash* layer = Splash::create();
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    auto* layer = new Splash();
    // The layer is not in the autorelease pool until init() has succeeded, so a failed one is
    // deleted directly.
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Splash::init() {
    if (!Layer::init()) return false;
    auto* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("logo.plist");

    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // Starts without a picture; the animation run on it below supplies the frames.
    logo_ = engine::Sprite::create();
    logo_->setName("logo");
    logo_->setPosition(0.5f * visible.width, 0.5f * visible.height);
    logo_->setScale(2.0f);
    addChild(logo_, -1);

    const engine::Size screen = Util::screenSize();
    if (engine::Sprite* white = engine::Sprite::create("whitebh.png")) {
        white->setName("background");
        white->setPosition(screen.width / 2, screen.height / 2);
        white->setScale(1.0f);
        // Drawn below the logo, which sits at -1.
        addChild(white, -2);
    } else {
        engine::log("Splash: no picture whitebh.png, the logo stands on the empty screen");
    }

    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(kLogoFrameDelay);
    char name[32];
    // The names run from logo/0000 to logo/0048. At 12 frames a second they take about 4.1 s, so
    // the last one stands for roughly 0.9 s of the five.
    for (int i = 0; i < kLogoFrames; ++i) {
        snprintf(name, sizeof name, "logo/%04d", i);
        animation->addSpriteFrame(frames->getSpriteFrameByName(name));
    }
    logo_->runAction(engine::Animate::create(animation));

    engine::AudioEngine::getInstance()->playEffect("sound/logosound.aac", false, 1.f, 0.f, 1.f);
    scheduleOnce([this](float dt) { GoToPosterScene(dt); }, kShowSeconds, "GoToPosterScene");
    // After the first launch a tap goes straight to the title menu.
    if (StoreEngine::getInstance()->getDecision(kNotFirstTimeKey))
        Util::listenForTap(this, [this] { skipToMenu(); });
    return true;
}

void Splash::skipToMenu() {
    // The key must match the one given to scheduleOnce() in init(). Left running, the timer could
    // still fire during the fade and put the poster in place of the menu.
    unschedule("GoToPosterScene");
    engine::Scene* menu = MainScene::createScene();
    if (!menu) return;
    // The poster starts the music; skipped, the menu starts it.
    engine::AudioEngine::getInstance()->playBackgroundMusic("sound/game_sound.aac", true);
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, menu));
}

void Splash::GoToPosterScene(float) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, PosterScene::createScene()));
}
