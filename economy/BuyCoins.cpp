/*
 * Builds the coin pop-up from its scene file; create() returns an autoreleased layer, or null when
 * init() fails.
 */
#include "economy/BuyCoins.h"

#include "shell/Util.h"

BuyCoins* BuyCoins::create() {
    auto* layer = new BuyCoins();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* BuyCoins::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool BuyCoins::init() {
    return initWithTree(createGameScene());
}
