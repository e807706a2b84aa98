#include "economy/BuyLives.h"

#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"

using engine::Widget;

namespace {
const char* const kSceneFile = "buylives.csb";
const char* const kClosePath = "transparentbg1/cancelbtn";
}  // namespace

BuyLives* BuyLives::create() {
    auto* layer = new BuyLives();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* BuyLives::createGameScene() {
    engine::Node* node = engine::SceneReader::createNode(kSceneFile);
    if (!node) engine::log("%s", "couldnt load csb");
    return node;
}

bool BuyLives::init() {
    if (!Layer::init()) return false;
    engine::Node* tree = createGameScene();
    if (!tree) return false;
    addChild(tree, 1, "main_node");

    if (auto* close = dynamic_cast<Widget*>(engine::SceneReader::findNodeByPath(tree, kClosePath)))
        close->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            closeCallback(sender, type);
        });
    else
        engine::log("BuyLives: %s has no button %s", kSceneFile, kClosePath);

    animation_ = engine::ActionTimeline::create(kSceneFile);
    if (animation_) {
        tree->runAction(animation_.get());
        animation_->gotoFrameAndPlay(0, animation_->getDuration(), false);
    }
    return true;
}

void BuyLives::closeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    if (engine::Node* parent = getParent()) parent->removeChild(this, true);
}
