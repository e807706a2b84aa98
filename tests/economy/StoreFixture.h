// A test's fresh installation: an empty writable directory, a closed settings store, and the store
// package initialised the way start-up does it, with the game's catalogue; StoreLevelsFixture adds
// the level-progression package with the game's levels.
#pragma once

#include <gtest/gtest.h>

#include "TempWritableDir.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Config.h"
#include "engine/storage/UserDefault.h"
#include "levels/LevelManager.h"
#include "levels/VorlixLevelAssets.h"
#include "platform/levels/LevelProgress.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"

class StoreFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        engine::UserDefault::destroyInstance();
        ASSERT_TRUE(
            store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret")));
        ASSERT_TRUE(
            store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}));
    }
    void TearDown() override {
        store::StoreController::setPurchaseStepHook(nullptr);
        store::StoreController::shutdown();
        store::StoreCore::reset();
        engine::UserDefault::destroyInstance();
        engine::AutoreleasePool::getInstance()->clear();
    }

    // What the next start of the process would find: the package and the settings reopened.
    static void restart() {
        engine::UserDefault::destroyInstance();
        ASSERT_TRUE(store::StoreController::restart());
    }

    TempWritableDir dir_;
};

class StoreLevelsFixture : public StoreFixture {
  protected:
    void SetUp() override {
        StoreFixture::SetUp();
        reopen();
    }
    void TearDown() override {
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        StoreFixture::TearDown();
    }

    // Every file closed and opened again, as the next process would find them.
    static void reopen() {
        restart();
        LevelManager::destroyInstance();
        progression::LevelProgress::destroyInstance();
        ASSERT_TRUE(progression::LevelProgress::getInstance()->initialize(
            VorlixLevelAssets::createInitialWorld()));
    }
};
