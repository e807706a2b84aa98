// A running scene on a clean director, with the search paths pointing at tests/fixtures/ui and
// the picture, frame and font caches empty; stepped one 1/60 s frame at a time.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/ui/Label.h"

class AssetTest : public ::testing::Test {
  protected:
    void SetUp() override {
        savedPaths_ = engine::FileUtils::getInstance()->getSearchPaths();
        engine::FileUtils::getInstance()->setSearchPaths({fixtures()});
        clearCaches();
        engine::Director::getInstance()->reset();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();
        clearCaches();
        engine::FileUtils::getInstance()->setSearchPaths(savedPaths_);
    }

    static std::string fixtures() { return std::string(KOLBARO_TEST_FIXTURES) + "/ui"; }
    static void clearCaches() {
        engine::TextureCache::getInstance()->removeAllTextures();
        engine::SpriteFrameCache::getInstance()->removeAll();
        engine::Label::purgeCachedFonts();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->mainLoop(1.f / 60.f);
    }

    engine::Scene* scene = nullptr;

  private:
    std::vector<std::string> savedPaths_;
};
