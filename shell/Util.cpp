/*
 * Looks up tagged nodes in the running scene, but only while that is the game scene, and gives the
 * visible size.
 */
#include "shell/Util.h"

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

engine::Node* Util::layerWithTag(int tag) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getTag() != kGameSceneTag) return nullptr;
    return scene->getChildByTag(tag);
}

engine::Size Util::screenSize() {
    return engine::Director::getInstance()->getVisibleSize();
}
