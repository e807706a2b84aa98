// What the coin, life and question pop-ups share: a scene file's tree under the name
// "main_node", its timeline played once, and a close button (found by its path in the tree) and
// the back key that remove the pop-up from its parent. It changes no balance. The parent holds
// the pop-up.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Widget.h"

class PopUpLayer : public engine::Layer {
  public:
    void closeCallback(engine::Ref* sender, engine::Widget::TouchEventType type);

    // The timeline running on the pop-up's tree.
    engine::ActionTimeline* getAnimation() const { return animation_.get(); }

  protected:
    PopUpLayer(const char* sceneFile, const char* closePath)
        : sceneFile_(sceneFile), closePath_(closePath) {}
    // False when the scene file cannot be loaded.
    bool initWithTree(engine::Node* tree);
    // The init of a pop-up that is its scene file's tree and nothing more.
    bool initFromSceneFile();
    // What a pop-up's create does: popUp initialised and autoreleased, or null (and deleted)
    // when its init fails.
    template <typename T>
    static T* initialised(T* popUp) {
        if (!popUp->init()) {
            delete popUp;
            return nullptr;
        }
        popUp->autorelease();
        return popUp;
    }

  private:
    const char* sceneFile_;
    const char* closePath_;
    engine::RefPtr<engine::ActionTimeline> animation_;
};
