#include "levels/GameHUD.h"

#include "engine/base/Log.h"

GameHUD* GameHUD::create() {
    auto* hud = new GameHUD();
    if (!hud->init()) {
        delete hud;
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool GameHUD::init() {
    if (!Layer::init()) return false;
    totalScore_ = 0;
    return true;
}

void GameHUD::increaseScore(int points) {
    totalScore_ += points;
}

void GameHUD::celebrate() {
    ++celebrations_;
}

void GameHUD::victory(progression::Level* /*levelRecord*/, int levelId) {
    engine::log("GameHUD: level %d won with %d points", levelId, totalScore_);
    endings_.push_back("victory");
}

void GameHUD::timeUp() {
    engine::log("GameHUD: time is up");
    endings_.push_back("timeUp");
}

void GameHUD::noMoreBubbles() {
    engine::log("GameHUD: no more shots, the continue is offered");
    endings_.push_back("noMoreBubbles");
}

void GameHUD::callGameOver() {
    engine::log("GameHUD: game over");
    endings_.push_back("callGameOver");
}
