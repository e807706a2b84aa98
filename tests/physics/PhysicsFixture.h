// A running physics scene for the physics tests: the director reset around each test, frames
// stepped at 1/60 s, and small builders for bodies on nodes.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

using namespace engine;

class PhysicsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance()->reset();
        baselineRefs_ = Ref::liveCount();
        startScene();
    }
    void TearDown() override { Director::getInstance()->reset(); }

    // A fresh running physics scene (the previous one ends).
    void startScene() {
        Director::getInstance()->reset();
        scene = Scene::createWithPhysics();
        Director::getInstance()->runWithScene(scene);
        world = scene->getPhysicsWorld();
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) Director::getInstance()->mainLoop(1.f / 60.f);
    }

    // Runs frames, calling watch after each one.
    void frames(int count, const std::function<void()>& watch) {
        for (int i = 0; i < count; ++i) {
            Director::getInstance()->mainLoop(1.f / 60.f);
            watch();
        }
    }

    // A node at the position carrying the body, added to the parent (the scene when null).
    Node* addBodyNode(PhysicsBody* body, const Vec2& position, Node* parent = nullptr) {
        Node* node = Node::create();
        node->setPosition(position);
        node->setPhysicsBody(body);
        (parent ? parent : scene)->addChild(node);
        return node;
    }

    Node* addFallingCircle(const Vec2& position, float radius = 20.f,
                           const PhysicsMaterial& material = {}) {
        return addBodyNode(PhysicsBody::createCircle(radius, material), position);
    }

    Node* addStaticBox(const Vec2& position, const Size& size,
                       const PhysicsMaterial& material = {}) {
        PhysicsBody* body = PhysicsBody::createBox(size, material);
        body->setDynamic(false);
        return addBodyNode(body, position);
    }

    // A contact listener on a fresh node of the scene.
    EventListenerPhysicsContact* addContactListener(
        std::function<bool(PhysicsContact&)> begin,
        std::function<void(PhysicsContact&)> separate = nullptr, Node* owner = nullptr) {
        if (!owner) {
            owner = Node::create();
            scene->addChild(owner);
        }
        auto* listener = EventListenerPhysicsContact::create();
        listener->onContactBegin = std::move(begin);
        listener->onContactSeparate = std::move(separate);
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, owner);
        return listener;
    }

    // Ref objects alive now that were not alive when the test started.
    long leakedRefs() {
        Director::getInstance()->reset();
        AutoreleasePool::getInstance()->clear();
        return Ref::liveCount() - baselineRefs_;
    }

    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;

  private:
    long baselineRefs_ = 0;
};

}  // namespace physics_test
