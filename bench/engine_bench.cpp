// Frame cost of the engine core: nodes running endless action sequences.
#include <benchmark/benchmark.h>

#include "engine/actions/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

static void BM_FrameWith500ActionNodes(benchmark::State& state) {
    Director* director = Director::getInstance();
    // The director is shared by the whole process, so the scene starts from a reset one and is
    // dropped again at the end.
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < 500; ++i) {
        Node* node = Node::create();
        node->setPosition(static_cast<float>(i % 20) * 50, static_cast<float>(i / 20) * 70);
        scene->addChild(node);
        // One round lasts 2.1 s, about 126 frames. The two moves cancel and the scale returns to
        // 1, so nodes stay near their grid places however long the run; only the rotation gains 90
        // degrees a round.
        node->runAction(RepeatForever::create(
            Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), ScaleTo::create(0.25f, 1.3f),
                              RotateBy::create(0.5f, 90.f), DelayTime::create(0.1f),
                              MoveBy::create(0.5f, Vec2(-10, 0)), ScaleTo::create(0.25f, 1.0f)})));
    }
    for (auto _ : state) director->mainLoop(1.f / 60.f);
    director->reset();
}
BENCHMARK(BM_FrameWith500ActionNodes)->Unit(benchmark::kMillisecond);
