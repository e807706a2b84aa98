/*
 * Supplies its scene file and close path; loading, timeline and removal come from PopUpLayer.
 */
#include "economy/BuyLives.h"

#include "common/Util.h"

BuyLives* BuyLives::create() {
    return initialised(new BuyLives());
}

engine::Node* BuyLives::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool BuyLives::init() {
    return initFromSceneFile();
}
