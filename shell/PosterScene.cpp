/*
 * Shows the poster picture, starts the looping music and moves on to the title menu. A timer set
 * in init() and, after the first launch, a tap both lead to goToMenu, which builds the menu and
 * fades to it. A missing picture is only logged; the music and the timer carry on.
 */
#include "shell/PosterScene.h"

#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/ui/Sprite.h"
#include "shell/MainScene.h"
#include "shell/Splash.h"

engine::Scene* PosterScene::createScene() {
    PosterScene* layer = PosterScene::create();
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

PosterScene* PosterScene::create() {
    auto* layer = new PosterScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool PosterScene::init() {
    if (!Layer::init()) return false;
    // With sound off start-up has set the music volume to 0: it still starts, silently.
    engine::AudioEngine::getInstance()->playBackgroundMusic("sound/game_sound.aac", true);
    if (engine::Sprite* poster = engine::Sprite::create("poster.png")) {
        poster->setName("poster");
        // Anchor and position at zero put the picture's lower left corner on the layer's origin.
        poster->setAnchorPoint(engine::Vec2(0, 0));
        poster->setPosition(0, 0);
        addChild(poster);
    } else {
        engine::log("PosterScene: no picture poster.png");
    }
    engine::log("%s", "should render csb");
    scheduleOnce([this](float dt) { goToMenu(dt); }, kShowSeconds, "goToMenu");
    // After the first launch a tap goes to the title menu at once.
    if (StoreEngine::getInstance()->getDecision(Splash::kNotFirstTimeKey))
        Util::listenForTap(this, [this] {
            // Cancels the five-second timer first; otherwise it could fire during the half-second
            // fade and build a second menu.
            unschedule("goToMenu");
            goToMenu(0);
        });
    return true;
}

void PosterScene::goToMenu(float) {
    engine::Scene* menu = MainScene::createScene();
    // The menu is built before the scene is replaced, so a failure leaves the poster on screen.
    if (!menu) return;
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(kFadeSeconds, menu));
}
