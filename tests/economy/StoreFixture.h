// A test's fresh installation: an empty writable directory, a closed settings store, and the store
// package initialised the way start-up does it, with the game's catalogue.
#pragma once

#include <gtest/gtest.h>

#include "TempWritableDir.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/platform/Config.h"
#include "engine/storage/UserDefault.h"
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
