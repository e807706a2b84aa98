// A running scene on a clean director, stepped one 1/60 s frame at a time.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

// Tests derive from this to share one director singleton without sharing its state, as it is reset
// on both sides of each test.
class CoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::getInstance()->reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.f / 60.f);
    }
    // Nodes become siblings in call order, which decides who hears a touch first.
    engine::Node* addNode() {
        auto* node = engine::Node::create();
        scene->addChild(node);
        return node;
    }

    // Not retained here; use it only until TearDown.
    engine::Scene* scene = nullptr;
};
