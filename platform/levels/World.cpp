/*
 * Builds the tree of worlds, levels and scores and gives access to its parts by position.
 * Completion is not a field here: it is read from and written to the progress store under the
 * world's id.
 */
#include "platform/levels/World.h"

#include "engine/base/Log.h"
#include "platform/levels/Level.h"
#include "platform/levels/LevelProgress.h"

namespace progression {

World* World::create(const std::string& id) {
    auto* world = new World(id);
    world->autorelease();
    return world;
}

void World::addScore(Score* score) {
    if (!score) {
        engine::log("World %s: no score to add", id_.c_str());
        return;
    }
    scores_.pushBack(score);
}

Score* World::getSingleScore() const {
    return scores_.empty() ? nullptr : scores_.front();
}

bool World::addInnerWorld(World* world) {
    if (!world || world == this) {
        engine::log("World %s: an inner world must be another world", id_.c_str());
        return false;
    }
    innerWorlds_.pushBack(world);
    return true;
}

World* World::getInnerWorldAt(int index) const {
    // Checked while still signed, since -1 cast to size_t would become a huge index.
    if (index < 0 || index >= getInnerWorldCount()) return nullptr;
    return innerWorlds_.at(static_cast<size_t>(index));
}

void World::generateLevels(int count) {
    for (int i = 0; i < count; ++i) {
        // Numbering goes on from the levels already there: world "w" with two levels next gets
        // "w_level_3". Progress is stored under these ids, so a changed pattern would no longer
        // find it.
        std::string id = id_ + "_level_" + std::to_string(levels_.size() + 1);
        levels_.pushBack(Level::create(id));
    }
}

Level* World::getLevelAt(int index) const {
    if (index < 0 || index >= getLevelCount()) return nullptr;
    return levels_.at(static_cast<size_t>(index));
}

bool World::isCompleted() const {
    return LevelProgress::getInstance()->store().isCompleted(id_);
}

bool World::setCompleted(bool completed) {
    return LevelProgress::getInstance()->store().setCompleted(id_, completed);
}

}  // namespace progression
