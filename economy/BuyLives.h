// The life pop-up: the tree of "buylives.csb" with its timeline played once and a close button
// that removes the pop-up. Screens create it and add it to themselves at local z-order 10; each
// pop-up removes only itself.
#pragma once

#include "common/PopUpLayer.h"

class BuyLives : public PopUpLayer {
  public:
    // Autoreleased; null when building fails (a missing or broken "buylives.csb").
    static BuyLives* create();
    // "buylives.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;

  protected:
    BuyLives() : PopUpLayer(kSceneFile, kClosePath) {}

  private:
    static constexpr const char* kSceneFile = "buylives.csb";
    static constexpr const char* kClosePath = "transparentbg1/cancelbtn";
};
