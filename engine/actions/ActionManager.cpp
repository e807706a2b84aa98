/*
 * Keeps the started actions in one list and steps through it once per frame, stopping those that
 * report done. Removal has two stages: stopEntry() marks an entry and stops its action at once,
 * and purge() later drops marked entries with their references. While update() walks the list, the
 * removal methods leave purging to it, so its indexes stay valid. Lookups therefore have to skip
 * marked entries.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    // The last field is true only when a callback inside update() starts the action, which makes
    // the current pass skip it.
    running_.push_back({action, target, false, updating_});
    ++live_[target];
    action->startWithTarget(target);
    if (paused) pauseTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& r : running_)
        if (r.action == action && !r.removed) stopEntry(r);
    if (!updating_) purge();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // The pause mark goes even when the target runs nothing, since pauseTarget() accepts such
    // targets and a stale pointer would otherwise stay.
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
    // Most nodes that leave run no action: no walk over every running action for them.
    if (live_.find(target) == live_.end()) return;
    for (auto& r : running_)
        if (r.target == target && !r.removed) stopEntry(r);
    if (!updating_) purge();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (auto& r : running_)
        if (r.target == target && !r.removed && r.action->getTag() == tag) {
            stopEntry(r);
            break;
        }
    if (!updating_) purge();
}

void ActionManager::removeAllActions() {
    for (auto& r : running_)
        if (!r.removed) stopEntry(r);
    paused_.clear();
    if (!updating_) purge();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& r : running_)
        if (r.target == target && !r.removed && r.action->getTag() == tag) return r.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto found = live_.find(target);
    return found == live_.end() ? 0 : found->second;
}

void ActionManager::pauseTarget(Node* target) {
    if (!isPaused(target)) paused_.push_back(target);
}

void ActionManager::resumeTarget(Node* target) {
    paused_.erase(std::remove(paused_.begin(), paused_.end(), target), paused_.end());
}

bool ActionManager::isPaused(const Node* target) const {
    return std::find(paused_.begin(), paused_.end(), target) != paused_.end();
}

void ActionManager::stopEntry(Running& r) {
    r.removed = true;
    // With two actions on a target the count goes from 2 to 1, then the key is erased, so a
    // missing key means nothing is live there.
    auto live = live_.find(r.target);
    if (live != live_.end() && --live->second == 0) live_.erase(live);
    r.action->stop();
}

void ActionManager::purge() {
    // References are released only after the list is compacted, so code run by an action's
    // destruction finds the list whole.
    std::vector<Action*> released;
    running_.erase(std::remove_if(running_.begin(), running_.end(),
                                  [&](const Running& r) {
                                      if (r.removed) released.push_back(r.action);
                                      return r.removed;
                                  }),
                   running_.end());
    for (Action* action : released) action->release();
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (auto& r : running_) r.isNew = false;
    // Index loop: actions started by callbacks are appended and wait for the next frame.
    for (size_t i = 0; i < running_.size(); ++i) {
        if (running_[i].removed || running_[i].isNew || isPaused(running_[i].target)) continue;
        Action* action = running_[i].action;
        action->retain();  // a callback inside may stop it
        action->advance(dt);
        // The entry is looked up by index again because advance() can start actions, and the
        // append may move the list's storage. The removed test keeps an action stopped by its own
        // callback from lowering the live count twice.
        if (action->isDone() && !running_[i].removed) stopEntry(running_[i]);
        action->release();
    }
    updating_ = false;
    purge();
}

}  // namespace engine
