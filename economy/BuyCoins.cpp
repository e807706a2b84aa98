#include "economy/BuyCoins.h"

#include "engine/base/Log.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"

using engine::Widget;

namespace {
const char* const kSceneFile = "buycoins.csb";
const char* const kClosePath = "transparentbg1/Button_39";
}  // namespace

BuyCoins* BuyCoins::create() {
    auto* layer = new BuyCoins();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* BuyCoins::createGameScene() {
    engine::Node* node = engine::SceneReader::createNode(kSceneFile);
    if (!node) engine::log("%s", "couldnt load csb");
    return node;
}

bool BuyCoins::init() {
    if (!Layer::init()) return false;
    engine::Node* tree = createGameScene();
    if (!tree) return false;
    addChild(tree, 1, "main_node");

    if (auto* close = dynamic_cast<Widget*>(engine::SceneReader::findNodeByPath(tree, kClosePath)))
        close->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            closeCallback(sender, type);
        });
    else
        engine::log("BuyCoins: %s has no button %s", kSceneFile, kClosePath);

    animation_ = engine::ActionTimeline::create(kSceneFile);
    if (animation_) {
        tree->runAction(animation_.get());
        animation_->gotoFrameAndPlay(0, animation_->getDuration(), false);
    }
    return true;
}

void BuyCoins::closeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    if (engine::Node* parent = getParent()) parent->removeChild(this, true);
}
