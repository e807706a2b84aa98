/*
 * Loads the life pop-up's tree and hands it to the shared set-up in initWithTree(), which refuses
 * a null tree.
 */
#include "economy/BuyLives.h"

#include "shell/Util.h"

BuyLives* BuyLives::create() {
    auto* layer = new BuyLives();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* BuyLives::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool BuyLives::init() {
    return initWithTree(createGameScene());
}
