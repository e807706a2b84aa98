/*
 * Adds only the file name and close path to PopUpLayer, which does the building and closing.
 */
#include "economy/BuyCoins.h"

#include "common/Util.h"

BuyCoins* BuyCoins::create() {
    return initialised(new BuyCoins());
}

engine::Node* BuyCoins::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool BuyCoins::init() {
    return initFromSceneFile();
}
