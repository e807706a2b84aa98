// One headless frame of the physics scene the game runs when a board lets go of many bubbles: 150
// dynamic circles with the falling-bubble masks tumbling through static boxes (pot floors and
// sides, side walls, top edge), a contact listener, and bubbles that left the screen thrown back in
// at the top so that every frame is busy.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/Random.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

const PhysicsMaterial bubbleMaterial(0.1f, 1.f, 0.f);

Node* addStaticBox(Node* parent, const Vec2& position, const Size& size, uint32_t collision,
                   uint32_t contactTest) {
    PhysicsBody* body = PhysicsBody::createBox(size, bubbleMaterial);
    body->setDynamic(false);
    body->getFirstShape()->setCollisionBitmask(collision);
    body->getFirstShape()->setContactTestBitmask(contactTest);
    Node* node = Node::create();
    node->setPosition(position);
    node->setPhysicsBody(body);
    parent->addChild(node);
    return node;
}

void throwIn(Node* bubble) {
    bubble->setPosition(Vec2(static_cast<float>(random::randomInt(60, 1020)),
                             static_cast<float>(random::randomInt(1300, 1850))));
    bubble->getPhysicsBody()->setVelocity(Vec2(static_cast<float>(random::randomInt(-500, 500)),
                                               static_cast<float>(random::randomInt(-500, 500))));
}

void BM_PhysicsFrame150FallingCircles(benchmark::State& state) {
    Director* director = Director::getInstance();
    director->reset();
    random::seed(1);
    Scene* scene = Scene::createWithPhysics();
    scene->getPhysicsWorld()->setGravity(Vec2(0, -980));
    director->runWithScene(scene);
    Node* board = Node::create();
    scene->addChild(board);

    // Walls and top edge.
    addStaticBox(board, Vec2(0, 960), Size(1, 1920), 1, 1);
    addStaticBox(board, Vec2(1080, 960), Size(1, 1920), 1, 1);
    addStaticBox(board, Vec2(540, 1920), Size(1080, 1), 1, 1);
    // Five pots near the bottom and three rows of shelves above them.
    for (int pot = 0; pot < 5; ++pot) {
        float x = 108.f + 216.f * pot;
        addStaticBox(board, Vec2(x, 150), Size(200, 10), 3, 1);
        addStaticBox(board, Vec2(x - 110, 150), Size(10, 150), PhysicsShape::ALL_BITS, 0);
        addStaticBox(board, Vec2(x + 95, 150), Size(10, 150), PhysicsShape::ALL_BITS, 0);
    }
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            addStaticBox(board, Vec2(90.f + 180.f * column + (row % 2) * 90.f, 500.f + 250.f * row),
                         Size(60, 20), PhysicsShape::ALL_BITS, 0);

    std::vector<Node*> bubbles;
    for (int i = 0; i < 150; ++i) {
        Node* bubble = Node::create();
        PhysicsBody* body = PhysicsBody::createCircle(40.f, bubbleMaterial);
        body->getFirstShape()->setCollisionBitmask(1);
        body->getFirstShape()->setContactTestBitmask(1);
        bubble->setPhysicsBody(body);
        board->addChild(bubble, 10);
        throwIn(bubble);
        bubbles.push_back(bubble);
    }
    board->schedule(
        [&bubbles](float) {
            for (Node* bubble : bubbles)
                if (bubble->getPositionY() < -100.f) throwIn(bubble);
        },
        0.f, "throw in");

    long contacts = 0;
    auto* listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&contacts](PhysicsContact& contact) {
        ++contacts;
        // A falling bubble passes through pot floors, as in the game.
        return !(contact.getShapeA()->getCollisionBitmask() == 3 ||
                 contact.getShapeB()->getCollisionBitmask() == 3);
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, board);

    for (int i = 0; i < 120; ++i) director->mainLoop(1.f / 60.f);  // into the steady state
    contacts = 0;
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    state.counters["contacts/frame"] =
        benchmark::Counter(static_cast<double>(contacts) / static_cast<double>(state.iterations()));
    director->reset();
}
BENCHMARK(BM_PhysicsFrame150FallingCircles)->Unit(benchmark::kMillisecond);

}  // namespace
