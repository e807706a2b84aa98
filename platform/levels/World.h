// A node of the level-progression tree: an id, its scores, an optional gate, inner worlds and
// generated levels, each list in insertion order. A world holds one reference to everything added
// to it; the package holds the top world once initialised. Completion is stored under the id, so
// it outlives the object. The tree must stay a tree: a world is added to at most one parent.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "platform/levels/Score.h"
#include "platform/levels/WorldCompletionGate.h"

namespace progression {

class Level;

class World : public engine::Ref {
  public:
    // Returns it autoreleased.
    static World* create(const std::string& id);

    const std::string& getId() const { return id_; }

    void addScore(Score* score);
    const engine::RefVector<Score>& getScores() const { return scores_; }
    // The first score added, or null.
    Score* getSingleScore() const;

    void setGate(WorldCompletionGate* gate) { gate_ = gate; }
    WorldCompletionGate* getGate() const { return gate_.get(); }

    // Refuses (with a log line) null and the world itself.
    bool addInnerWorld(World* world);
    int getInnerWorldCount() const { return static_cast<int>(innerWorlds_.size()); }
    // Null outside 0 to count - 1.
    World* getInnerWorldAt(int index) const;

    // Appends count new levels with no gate, score or mission, with the ids
    // "<world id>_level_<n>", n counting from 1 over every level of this world.
    void generateLevels(int count);
    int getLevelCount() const { return static_cast<int>(levels_.size()); }
    // Null outside 0 to count - 1.
    Level* getLevelAt(int index) const;

    // As stored; false when never stored.
    bool isCompleted() const;
    // Stores the flag at once; false when it could not be stored.
    bool setCompleted(bool completed);

  protected:
    explicit World(const std::string& id) : id_(id) {}
    ~World() override = default;

  private:
    std::string id_;
    engine::RefVector<Score> scores_;
    engine::RefPtr<WorldCompletionGate> gate_;
    engine::RefVector<World> innerWorlds_;
    engine::RefVector<Level> levels_;
};

}  // namespace progression
