// The physics world of one scene. (Placeholder of the physics layer: what scenes and nodes call.)
#pragma once

#include <vector>

namespace engine {

class PhysicsBody;
class Scene;

class PhysicsWorld {
  public:
    explicit PhysicsWorld(Scene* scene) : scene_(scene) {}
    ~PhysicsWorld() = default;
    void step(float /*dt*/) {}
    void addBody(PhysicsBody* body) { bodies_.push_back(body); }
    void removeBody(PhysicsBody* body);
    const std::vector<PhysicsBody*>& getBodies() const { return bodies_; }
    Scene* getScene() const { return scene_; }

  private:
    Scene* scene_;
    std::vector<PhysicsBody*> bodies_;
};

}  // namespace engine
