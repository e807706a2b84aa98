// A scene: the root of a tree the director runs, the size of the visible area. A scene made with
// physics owns a physics world that steps once a frame and holds the bodies of its nodes.
#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

class PhysicsWorld;

class Scene : public Node {
  public:
    static Scene* create();
    static Scene* createWithPhysics();
    bool init() override;
    bool initWithPhysics();

    Scene* getScene() const override { return const_cast<Scene*>(this); }
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_.get(); }
    // One physics step (the director calls it after the actions of the frame).
    void stepPhysics(float dt);

  protected:
    Scene();
    ~Scene() override;
    std::unique_ptr<PhysicsWorld> physicsWorld_;
};

// A layer: a full-screen node that game screens derive from.
class Layer : public Node {
  public:
    static Layer* create();
    bool init() override;

  protected:
    Layer() = default;
};

}  // namespace engine
