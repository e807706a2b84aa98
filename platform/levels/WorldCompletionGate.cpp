/*
 * Answers whether the gate is open by asking the progress store for the watched id each time, so
 * completing that world opens it without any notification.
 */
#include "platform/levels/WorldCompletionGate.h"

#include "platform/levels/LevelProgress.h"

namespace progression {

WorldCompletionGate* WorldCompletionGate::create(const std::string& id,
                                                 const std::string& associatedWorldId) {
    auto* gate = new WorldCompletionGate(id, associatedWorldId);
    gate->autorelease();
    return gate;
}

bool WorldCompletionGate::isOpen() const {
    return LevelProgress::getInstance()->store().isCompleted(associatedWorldId_);
}

}  // namespace progression
