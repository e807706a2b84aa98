/*
 * Holds one listener pointer for the whole process and passes reports straight on to it; with no
 * listener set a report is dropped, so callers need no check.
 */
#include "levels/GameEvents.h"

namespace {
GameEvents::Listener* listener_ = nullptr;
}

void GameEvents::setListener(Listener* listener) {
    listener_ = listener;
}

GameEvents::Listener* GameEvents::getListener() {
    return listener_;
}

void GameEvents::coins(int amount) {
    if (listener_) listener_->onCoins(amount);
}

void GameEvents::stars(int frame) {
    if (listener_) listener_->onStars(frame);
}

void GameEvents::submit(const std::string& leaderboardId, int score) {
    if (listener_) listener_->onSubmit(leaderboardId, score);
}
