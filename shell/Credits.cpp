/*
 * Builds the credits pop-up from a scene file, gives it two ways to close and loops its timeline.
 * The close button and the back key both end in closeCallback, which detaches the layer from its
 * parent. Without the tree create() returns null, but a missing button or timeline does not stop
 * it.
 */
#include "shell/Credits.h"

#include "common/Util.h"
#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"

using engine::Widget;

namespace {
const char* const kSceneFile = "Credits.csb";
}

Credits* Credits::create() {
    auto* layer = new Credits();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* Credits::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool Credits::init() {
    if (!Layer::init()) return false;
    engine::Node* tree = createGameScene();
    if (!tree) return false;
    addChild(tree);

    if (auto* close = dynamic_cast<Widget*>(
            engine::SceneReader::findNodeByPath(tree, "main_bg/close_button")))
        close->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            closeCallback(sender, type);
        });
    else
        engine::log("Credits: %s has no button main_bg/close_button", kSceneFile);

    // ENDED is passed because closeCallback ignores the other touch phases.
    Util::closeOnBackKey(this, [this] { closeCallback(this, Widget::TouchEventType::ENDED); });

    animation_ = engine::ActionTimeline::create(kSceneFile);
    if (animation_) {
        tree->runAction(animation_.get());
        animation_->gotoFrameAndPlay(0, animation_->getDuration(), true);
    }
    return true;
}

void Credits::closeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // Removal can destroy this object, so nothing may use its members afterwards.
    if (engine::Node* parent = getParent()) parent->removeChild(this, true);
}
