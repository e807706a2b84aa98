// A board test with the store package set up as start-up does, so that the item ledger, the
// HUD's power-up buttons and the results screens' coins work. Shuts the package down after.
#pragma once

#include "BoardFixture.h"
#include "economy/StoreEngine.h"
#include "economy/VorlixSampleAssets.h"
#include "engine/platform/Config.h"
#include "platform/store/StoreController.h"
#include "platform/store/StoreCore.h"

class LedgerBoardTest : public BoardTest {
  protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(
            store::StoreCore::initialize(engine::Config::getInstance()->getString("storeSecret")));
        ASSERT_TRUE(
            store::StoreController::initialize(VorlixSampleAssets::create(), store::StoreParams{}));
    }
    void TearDown() override {
        BoardTest::TearDown();
        store::StoreController::shutdown();
        store::StoreCore::reset();
    }
    StoreEngine* ledger() const { return StoreEngine::getInstance(); }
};
