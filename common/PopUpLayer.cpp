/*
 * Builds a pop-up in one pass: the loaded tree is added, its close button and the back key are
 * both led to closeCallback, and the file's timeline is started.
 */
#include "common/PopUpLayer.h"

#include "common/Util.h"
#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"

using engine::Widget;

bool PopUpLayer::initFromSceneFile() {
    return initWithTree(Util::loadSceneFile(sceneFile_));
}

bool PopUpLayer::initWithTree(engine::Node* tree) {
    // A tree that failed to load arrives as null and ends here; initialised() then deletes the
    // pop-up.
    if (!Layer::init() || !tree) return false;
    addChild(tree, 1, "main_node");

    auto* close = dynamic_cast<Widget*>(engine::SceneReader::findNodeByPath(tree, closePath_));
    // A missing button is only logged, since the back key can still close the pop-up.
    if (close)
        close->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            closeCallback(sender, type);
        });
    else
        engine::log("%s has no button %s", sceneFile_, closePath_);

    Util::closeOnBackKey(this, [this] { closeCallback(this, Widget::TouchEventType::ENDED); });

    animation_ = engine::ActionTimeline::create(sceneFile_);
    if (animation_) {
        tree->runAction(animation_.get());
        animation_->gotoFrameAndPlay(0, animation_->getDuration(), false);
    }
    return true;
}

void PopUpLayer::closeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    // The parent may hold the last reference, so nothing of the pop-up is touched after this.
    if (engine::Node* parent = getParent()) parent->removeChild(this, true);
}
