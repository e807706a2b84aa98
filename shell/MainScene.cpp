#include "shell/MainScene.h"

engine::Scene* MainScene::createScene() {
    MainScene* layer = MainScene::create();
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

MainScene* MainScene::create() {
    auto* layer = new MainScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool MainScene::init() {
    return Layer::init();
}
