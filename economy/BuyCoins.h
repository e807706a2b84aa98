// The coin pop-up: the tree of "buycoins.csb" with its timeline played once and a close button
// that removes the pop-up. Screens create it and add it to themselves at local z-order 10; each
// pop-up removes only itself.
#pragma once

#include "common/PopUpLayer.h"

class BuyCoins : public PopUpLayer {
  public:
    // Autoreleased; null when building fails (a missing or broken "buycoins.csb").
    static BuyCoins* create();
    // "buycoins.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;

  protected:
    BuyCoins() : PopUpLayer(kSceneFile, kClosePath) {}

  private:
    static constexpr const char* kSceneFile = "buycoins.csb";
    static constexpr const char* kClosePath = "transparentbg1/Button_39";
};
