/*
 * Builds two lists of hashes and a verdict: load() fills the recorded list, onResolved() appends
 * to the shown one as the observed board reports its shots, and update() finds the board, compares
 * the lists position by position and settles the verdict. load() and setEnd() must come before the
 * first update(), since end_ starts at 0 and step 0 would already close the check.
 */
#include "hosts/web/ReplayCheck.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"
#include "game/BoardHash.h"
#include "levels/GameScene.h"
#include "levels/Replay.h"

namespace web {

ReplayCheck::~ReplayCheck() {
    detach();
}

bool ReplayCheck::load(const std::string& path) {
    Replay replay;
    std::string error;
    if (!replay.load(path, &error)) {
        engine::log("web: %s", error.c_str());
        return false;
    }
    for (const auto& check : replay.checks) recorded_.push_back(check.hash);
    return true;
}

void ReplayCheck::detach() {
    if (board_) board_->setObserver(nullptr);
    board_ = nullptr;
}

bool ReplayCheck::update(long long step) {
    if (!verdict_.empty()) return true;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // During a transition the running scene is the transition itself, so the board is looked up in
    // the scene coming in.
    if (auto* transition = dynamic_cast<engine::TransitionScene*>(scene))
        scene = transition->getInScene();
    BubbleMain* board = scene ? GameScene::boardOf(scene) : nullptr;
    // Only the observer moves to a new board; shown_ is kept, so shot numbers run on across
    // boards.
    if (board && board != board_.get()) {
        detach();
        board_ = board;
        board_->setObserver(this);
    }
    for (size_t i = 0; i < shown_.size() && i < recorded_.size(); ++i) {
        if (shown_[i] == recorded_[i]) continue;
        verdict_ = "differ at shot " + std::to_string(i + 1) + ": recorded " + recorded_[i] +
                   ", shown " + shown_[i];
    }
    if (verdict_.empty() && shown_.size() > recorded_.size())
        verdict_ = "differ: " + std::to_string(shown_.size()) + " shots shown, " +
                   std::to_string(recorded_.size()) + " recorded";
    // A game that stops short shows only here: 11 shown against 12 recorded differ nowhere until
    // the end step.
    if (verdict_.empty() && step >= end_)
        verdict_ = shown_.size() == recorded_.size()
                       ? "match " + std::to_string(shown_.size())
                       : "differ: " + std::to_string(shown_.size()) + " shots shown, " +
                             std::to_string(recorded_.size()) + " recorded";
    if (verdict_.empty()) return false;
    engine::log("web: the replay's board hashes: %s", verdict_.c_str());
    // With the verdict settled, later shots must not add to shown_.
    detach();
    return true;
}

void ReplayCheck::onResolved() {
    if (board_) shown_.push_back(BoardHash::hex(board_->getCore().hash()));
}

}  // namespace web
