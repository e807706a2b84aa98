// A gate that opens once a given world or level is completed, as stored. Created by whoever
// builds the world tree and held by the level it is set on; it keeps only the watched id, so it
// also opens for progress stored by an earlier run.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace progression {

class WorldCompletionGate : public engine::Ref {
  public:
    // Returns it autoreleased.
    static WorldCompletionGate* create(const std::string& id, const std::string& associatedWorldId);

    const std::string& getId() const { return id_; }
    const std::string& getAssociatedWorldId() const { return associatedWorldId_; }
    bool isOpen() const;

  protected:
    WorldCompletionGate(const std::string& id, const std::string& associatedWorldId)
        : id_(id), associatedWorldId_(associatedWorldId) {}
    ~WorldCompletionGate() override = default;

  private:
    std::string id_;
    std::string associatedWorldId_;
};

}  // namespace progression
