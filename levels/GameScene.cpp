/*
 * Builds a game scene in a fixed order and finds its two layers again. The start event goes out
 * first, then come the physics scene, the board with its continue check, and the HUD, which is
 * linked to the board last. The lookups rely on the tags set here.
 */
#include "levels/GameScene.h"

#include "common/Util.h"
#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/BubbleMain.h"
#include "levels/GameHUD.h"
#include "levels/LevelManager.h"

namespace {

// The coins a continue costs are in the ledger now.
bool canBuyContinue() {
    // The board gets this function, not its result, so the balance counts as it stands when asked;
    // exactly the price is enough.
    return StoreEngine::getInstance()->getItem("coins") >= BoardRules{}.continuePrice;
}

}  // namespace

engine::Scene* GameScene::createSceneWithLevelData(LevelData* levelData) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        BubbleMain::kGameStartEvent, levelData);
    engine::Scene* scene = engine::Scene::createWithPhysics();
    scene->getPhysicsWorld()->setGravity(engine::Vec2(0, -980));
    scene->setTag(kSceneTag);
    // Null level data looks up the record of level 0.
    const int levelId = levelData ? levelData->getLevelID() : 0;
    BubbleMain* board =
        BubbleMain::createWithLevelData(levelData, LevelManager::getInstance()->getLevel(levelId));
    if (board) {
        board->setContinueCheck(canBuyContinue);
        scene->addChild(board, 0, kBoardTag);
    } else {
        engine::log("GameScene: the board could not be built");
    }
    if (GameHUD* hud = GameHUD::create()) {
        scene->addChild(hud, 0, kHudTag);
        // Without a board the HUD is still added and its getBoard stays null.
        if (board) hud->setBoard(board);
    }
    return scene;
}

BubbleMain* GameScene::boardOf(engine::Node* scene) {
    if (!scene || scene->getTag() != kSceneTag) return nullptr;
    // The tag alone does not prove the type, so the cast turns a child of another class into null.
    return dynamic_cast<BubbleMain*>(scene->getChildByTag(kBoardTag));
}

GameHUD* GameScene::hudOf(engine::Node* scene) {
    if (!scene || scene->getTag() != kSceneTag) return nullptr;
    return dynamic_cast<GameHUD*>(scene->getChildByTag(kHudTag));
}

BubbleMain* GameScene::runningBoard() {
    return dynamic_cast<BubbleMain*>(Util::gameLayer());
}

GameHUD* GameScene::runningHud() {
    return dynamic_cast<GameHUD*>(Util::hudLayer());
}
