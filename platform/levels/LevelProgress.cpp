/*
 * Owns the single object that ties the world tree to its saved progress. The first getInstance()
 * opens the store; initialize() then takes the tree and walks it into a map by id, which the
 * lookups read. The store and the clock work without a tree.
 */
#include "platform/levels/LevelProgress.h"

#include <chrono>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace progression {

namespace {

std::unique_ptr<LevelProgress>& instanceSlot() {
    static std::unique_ptr<LevelProgress> instance;
    return instance;
}

int64_t wallClockMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

LevelProgress* LevelProgress::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new LevelProgress());
    return slot.get();
}

void LevelProgress::destroyInstance() {
    instanceSlot().reset();
}

LevelProgress::LevelProgress() : clock_(wallClockMillis) {
    std::string dir = engine::FileUtils::getInstance()->getWritablePath();
    engine::FileUtils::createDirectory(dir);
    store_.open(dir + fileName());
}

bool LevelProgress::initialize(World* topWorld) {
    if (!topWorld) {
        engine::log("LevelProgress: initialised without a world; nothing to track");
        return false;
    }
    topWorld_ = topWorld;
    // The map holds plain pointers, so entries of the replaced tree must go along with it.
    worldsById_.clear();
    index(topWorld);
    return true;
}

// A world met a second time (also one placed inside itself) is indexed once: the walk stops there.
void LevelProgress::index(World* world) {
    if (!worldsById_.emplace(world->getId(), world).second) {
        engine::log("LevelProgress: id %s is used twice; the second cannot be looked up",
                    world->getId().c_str());
        return;
    }
    // Inner worlds come before levels, so if both use one id, the inner world keeps it.
    for (int i = 0; i < world->getInnerWorldCount(); ++i) index(world->getInnerWorldAt(i));
    for (int i = 0; i < world->getLevelCount(); ++i) index(world->getLevelAt(i));
}

World* LevelProgress::getWorld(const std::string& id) const {
    auto it = worldsById_.find(id);
    return it == worldsById_.end() ? nullptr : it->second;
}

Level* LevelProgress::getLevel(const std::string& id) const {
    // The cast gives null for an unknown id and for a plain world alike.
    return dynamic_cast<Level*>(getWorld(id));
}

void LevelProgress::setClock(Clock clock) {
    // An empty function is swapped for the wall clock, as calling it in now() would throw.
    clock_ = clock ? std::move(clock) : wallClockMillis;
}

}  // namespace progression
