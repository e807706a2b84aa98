/*
 * Launch steps that run() takes in order: sound, then the application object, then the first
 * scene; the node lookup serves the page afterwards.
 */
#include "hosts/web/WebStart.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/SdlAudioBackend.h"
#include "game/LevelData.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"

namespace web {

AppDelegate& makeApplication() {
    // The pointer is not kept here: the next line relies on construction having registered the
    // object as the engine's instance.
    if (!engine::Application::getInstance()) new AppDelegate();  // owned by the page
    return *static_cast<AppDelegate*>(engine::Application::getInstance());
}

bool startGame(AppDelegate& app, long long level) {
    app.applicationDidFinishLaunching();
    if (level == 0) return true;
    LevelManager::getInstance()->setPresentLevelID(static_cast<int>(level));
    engine::Scene* game =
        GameScene::createSceneWithLevelData(LevelData::create(static_cast<int>(level)));
    // By now the launch has run and the present level is set; false makes run() signal "failed"
    // and skip the main loop.
    if (!game) {
        engine::log("web: the game scene of level %lld could not be made", level);
        return false;
    }
    engine::Director::getInstance()->replaceScene(game);
    return true;
}

void startSound() {
    if (auto backend = engine::SdlAudioBackend::open())
        engine::AudioEngine::getInstance()->setBackend(std::move(backend));
}

engine::Node* findVisibleNode(engine::Node* node, const std::string& name) {
    // Tested before the name, so a hidden parent rules out its whole subtree, even children marked
    // visible themselves.
    if (!node->isVisible()) return nullptr;
    if (node->getName() == name) return node;
    for (engine::Node* child : node->getChildren())
        if (engine::Node* found = findVisibleNode(child, name)) return found;
    return nullptr;
}

}  // namespace web
