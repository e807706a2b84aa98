// The level-progression package: the world tree handed over at start-up, looked up by id, and the
// store of progress in "LevelProgress.sqlite" in the writable directory. A process-wide object
// made by the first getInstance(); destroyInstance() closes the file (a restart: the next
// getInstance() opens it again and the tree must be handed over again). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/base/RefPtr.h"
#include "platform/levels/Level.h"
#include "platform/levels/ProgressStore.h"
#include "platform/levels/World.h"

namespace progression {

class LevelProgress {
  public:
    // Milliseconds; start times and durations are read from it.
    using Clock = std::function<int64_t()>;

    static LevelProgress* getInstance();
    static void destroyInstance();
    static std::string fileName() { return "LevelProgress.sqlite"; }

    // Takes the top world of the tree (retained) and indexes every world and level below it by id;
    // a later id that repeats an earlier one is logged and cannot be looked up. Progress stored
    // under the ids in earlier runs applies at once. Replaces a tree handed over before. False
    // (with a log line) for no world.
    bool initialize(World* topWorld);
    bool isInitialized() const { return topWorld_ != nullptr; }
    World* getTopWorld() const { return topWorld_.get(); }

    // Worlds and levels of the tree by id; null when there is none (or no tree yet).
    World* getWorld(const std::string& id) const;
    // Null as well when the id names a world that is not a level.
    Level* getLevel(const std::string& id) const;

    // The wall clock (milliseconds since 1970) unless a test set another; null restores it.
    void setClock(Clock clock);
    int64_t now() const { return clock_(); }

    ProgressStore& store() { return store_; }

  private:
    LevelProgress();
    void index(World* world);

    ProgressStore store_;
    Clock clock_;
    engine::RefPtr<World> topWorld_;
    std::map<std::string, World*> worldsById_;  // the tree holds them
};

}  // namespace progression
