/*
 * Builds scenes and layers in two steps, construction and then init, and hands them out
 * autoreleased. Their content size is read from the director once, in init, so a later change of
 * the visible size does not reach them.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Scene::Scene() = default;
// Defined here because destroying the unique_ptr needs the complete PhysicsWorld, which the header
// only declares.
Scene::~Scene() = default;

Scene* Scene::create() {
    auto* scene = new Scene();
    if (!scene->init()) {
        // Not yet autoreleased at this point, so a failed scene is deleted directly.
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    if (!scene->initWithPhysics()) {
        delete scene;
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

bool Scene::initWithPhysics() {
    if (!init()) return false;
    physicsWorld_ = std::make_unique<PhysicsWorld>(this);
    return true;
}

void Scene::stepPhysics(float dt) {
    // Does nothing in a scene made without physics.
    if (physicsWorld_) physicsWorld_->step(dt);
}

Layer* Layer::create() {
    auto* layer = new Layer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}

}  // namespace engine
