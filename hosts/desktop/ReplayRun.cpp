/*
 * Plays a loaded replay through the real game scene. start() launches the app, builds the recorded
 * level and hands its scene to the director; the scene-change observer then notes the frame at
 * which that scene begins running. From there beforeFrame() feeds inputs by their distance from
 * that frame, so it does nothing until the observer has fired. load() must succeed before start()
 * or endFrame() is used.
 */
#include "hosts/desktop/ReplayRun.h"

#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "game/BubbleMain.h"
#include "game/LevelData.h"
#include "levels/GameInput.h"
#include "levels/GameScene.h"
#include "levels/LevelManager.h"
#include "shell/AppDelegate.h"

namespace desktop {

namespace {
constexpr long long kFramesAfterCutOff = 300;  // shown after the last input of an unended file
}

bool ReplayRun::load(const std::string& path) {
    std::string error;
    if (replay_.load(path, &error)) return true;
    fprintf(stderr, "kolbaro: %s\n", error.c_str());
    return false;
}

bool ReplayRun::start(AppDelegate& app) {
    app.applicationDidFinishLaunching();
    if (!replay_.applyBalances()) {
        fprintf(stderr, "kolbaro: the replay's item balances cannot be set\n");
        return false;
    }
    auto* director = engine::Director::getInstance();
    LevelManager::getInstance()->setPresentLevelID(replay_.level);
    LevelData* data = replay_.createLevelData();
    // The build time and seed go in before the scene is built, so that random draws made while
    // building repeat the recorded ones.
    director->setGameTime(replay_.built);
    engine::random::seedAll(replay_.seed);
    engine::Scene* game = GameScene::createSceneWithLevelData(data);
    director->setSceneChangeObserver([this, game](engine::Scene* running) {
        if (running != game || entered_) return;
        entered_ = true;
        enteredAt_ = engine::Director::getInstance()->getTotalFrames();
        engine::Director::getInstance()->setGameTime(replay_.clock);
    });
    director->replaceScene(game);
    return true;
}

void ReplayRun::beforeFrame() {
    if (!entered_) return;
    const long long frame =
        static_cast<long long>(engine::Director::getInstance()->getTotalFrames() - enteredAt_);
    // With entry at frame 30 and 42 frames run, inputs of frame 12 are applied now and later ones
    // wait.
    while (next_ < replay_.inputs.size() && replay_.inputs[next_].frame <= frame) {
        const ReplayInput& input = replay_.inputs[next_++];
        if (input.frame < frame) continue;  // its frame has passed (the game left the stage)
        GameInput::apply(input);
    }
    if (frame == replay_.frames) engine::log("kolbaro: the replay has reached its end");
}

// A file ended at frame 600 gives 601; an unended one whose last input is at 450 gives 1 + 450 +
// 300 = 751.
long long ReplayRun::endFrame() const {
    // The game scene enters the stage at the end of the first step.
    if (replay_.frames >= 0) return 1 + replay_.frames;
    const long long last = replay_.inputs.empty() ? 0 : replay_.inputs.back().frame;
    return 1 + last + kFramesAfterCutOff;
}

}  // namespace desktop
