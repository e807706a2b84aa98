#include "shell/Splash.h"

#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "shell/PosterScene.h"

engine::Scene* Splash::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = Splash::create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    auto* layer = new Splash();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Splash::init() {
    if (!Layer::init()) return false;
    engine::AudioEngine::getInstance()->playEffect("sound/logosound.aac");
    scheduleOnce([this](float dt) { GoToPosterScene(dt); }, 5.0f, "GoToPosterScene");
    return true;
}

void Splash::GoToPosterScene(float) {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(0.5f, PosterScene::createScene()));
}
