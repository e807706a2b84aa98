// The life pop-up: the tree of "buylives.csb" under the name "main_node", its timeline played once,
// and a close button that removes the pop-up. It changes no balance. Screens create it and add it
// to themselves at local z-order 10; the parent holds it, and each pop-up removes only itself.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

namespace engine {
class ActionTimeline;
}

class BuyLives : public engine::Layer {
  public:
    // Autoreleased; null when building fails (a missing or broken "buylives.csb").
    static BuyLives* create();
    // "buylives.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;

    void closeCallback(engine::Ref* sender, engine::Widget::TouchEventType type);

    // The timeline running on the pop-up's tree.
    engine::ActionTimeline* getAnimation() const { return animation_.get(); }

  protected:
    BuyLives() = default;

  private:
    engine::RefPtr<engine::ActionTimeline> animation_;
};
