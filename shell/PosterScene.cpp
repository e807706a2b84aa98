#include "shell/PosterScene.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "shell/MainScene.h"

engine::Scene* PosterScene::createScene() {
    auto* scene = engine::Scene::create();
    if (auto* layer = PosterScene::create()) scene->addChild(layer);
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
    engine::AudioEngine::getInstance()->playBackgroundMusic("sound/game_sound.aac", true);
    engine::log("%s", "should render csb");
    scheduleOnce([this](float dt) { goToMenu(dt); }, 5.0f, "goToMenu");
    return true;
}

void PosterScene::goToMenu(float) {
    engine::Scene* menu = MainScene::createScene();
    if (!menu) return;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(0.5f, menu));
}
