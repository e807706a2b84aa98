// A rigid body attached to one node. (Placeholder of the physics layer: the node-facing part.)
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class PhysicsBody : public Ref {
  public:
    static PhysicsBody* create();
    Node* getNode() const { return node_; }
    // The node sets itself when the body is attached, null when detached.
    void setNode(Node* node) { node_ = node; }

  protected:
    PhysicsBody() = default;
    Node* node_ = nullptr;
};

}  // namespace engine
