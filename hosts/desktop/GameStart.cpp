#include "hosts/desktop/GameStart.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "game/BubbleMain.h"
#include "levels/LevelData.h"
#include "levels/LevelManager.h"

namespace desktop {

namespace {
constexpr long long kLastLevel = 60;
}

bool startGame(AppDelegate& app, long long level) {
    if (level < 0 || level > kLastLevel) {
        fprintf(stderr, "kolbaro: --level wants 1 to %lld\n", kLastLevel);
        return false;
    }
    app.applicationDidFinishLaunching();
    if (level == 0) return true;
    // As the briefing's play button does: the present level, then the game scene in place of
    // what runs (here the splash, replaced before its first frame).
    LevelManager::getInstance()->setPresentLevelID(static_cast<int>(level));
    engine::Scene* game =
        BubbleMain::createSceneWithLevelData(LevelData::create(static_cast<int>(level)));
    if (!game) {
        fprintf(stderr, "kolbaro: the game scene of level %lld could not be made\n", level);
        return false;
    }
    engine::Director::getInstance()->replaceScene(game);
    return true;
}

}  // namespace desktop
