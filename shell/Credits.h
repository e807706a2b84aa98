// The credits pop-up: the tree of "Credits.csb" with its timeline looping from frame 0 to the end,
// and a close button that removes the pop-up. The title menu creates it and adds it to itself at
// local z-order 10; the parent holds it, and each pop-up removes only itself (its close button or
// the back key).
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

namespace engine {
class ActionTimeline;
}

class Credits : public engine::Layer {
  public:
    // Autoreleased; null when building fails (a missing or broken "Credits.csb").
    static Credits* create();
    // "Credits.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;

    void closeCallback(engine::Ref* sender, engine::Widget::TouchEventType type);

    // The timeline running on the pop-up's tree.
    engine::ActionTimeline* getAnimation() const { return animation_.get(); }

  protected:
    Credits() = default;

  private:
    engine::RefPtr<engine::ActionTimeline> animation_;
};
