/*
 * Replays one input on whatever game scene is running. Touches and keys go through the event
 * dispatcher, PRESS and MENU call the HUD's handlers directly, and BUY and DECLINE tap the centre
 * of an offer button. HUD, screen and button are looked up afresh for each input, so no pointer
 * outlives a change of scene.
 */
#include "levels/GameInput.h"

#include "common/Util.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/events/EventDispatcher.h"
#include "levels/GameHUD.h"
#include "levels/GameScene.h"

namespace {

constexpr int kTapTouch = 0;

GameHUD* hud() {
    return GameScene::runningHud();
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

// Both phases go out in the same call under one touch id, so no frame passes between them.
void tap(const engine::Vec2& point) {
    dispatcher()->dispatchTouchBegan(kTapTouch, point);
    dispatcher()->dispatchTouchEnded(kTapTouch, point);
}

// Half the content size is the middle in the node's own space, (50, 20) for a 100 by 40 button;
// the conversion then counts the position and scale of its parents.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

}  // namespace

engine::Node* GameInput::offerButton(const std::string& name) {
    engine::Node* layer = Util::hudLayer();
    engine::Node* offer = layer ? layer->getChildByName("defeat") : nullptr;
    return offer ? offer->getChildByName(name) : nullptr;
}

engine::Node* GameInput::powerUpButton(const std::string& which) {
    GameHUD* layer = hud();
    // The button is sought among the direct children of the HUD's root node, not of the HUD layer;
    // "bomb" looks for "bomb_button".
    engine::Node* root = layer ? layer->getRootNode() : nullptr;
    return root ? root->getChildByName(which + "_button") : nullptr;
}

// True means the input was delivered, not that something reacted: touches and keys return true in
// any case.
bool GameInput::apply(const ReplayInput& input) {
    using Kind = ReplayInput::Kind;
    const engine::Vec2 point(input.x, input.y);
    switch (input.kind) {
        case Kind::TAP:
        case Kind::SWAP:
            tap(point);
            return true;
        case Kind::DOWN:
            dispatcher()->dispatchTouchBegan(input.id, point);
            return true;
        case Kind::MOVE:
            dispatcher()->dispatchTouchMoved(input.id, point);
            return true;
        case Kind::UP:
            dispatcher()->dispatchTouchEnded(input.id, point);
            return true;
        case Kind::CANCEL:
            dispatcher()->dispatchTouchCancelled(input.id, point);
            return true;
        case Kind::KEY: {
            const auto key = static_cast<engine::KeyCode>(input.key);
            // Press and release are both sent, since listeners such as the back key's act on the
            // release.
            dispatcher()->dispatchKey(key, true);
            dispatcher()->dispatchKey(key, false);
            return true;
        }
        case Kind::PRESS: {
            // As a finger lifted from the button would.
            engine::Node* button = powerUpButton(input.button);
            if (!button) {
                engine::log("GameInput: no %s button to press", input.button.c_str());
                return false;
            }
            // hud() is not null here, as powerUpButton has just found the button through it.
            hud()->powerupCallback(button, GameHUD::TouchType::ENDED);
            return true;
        }
        case Kind::MENU: {
            // As a finger lifted from the button would; the handler does not read its sender.
            GameHUD* layer = hud();
            if (!layer) {
                engine::log("GameInput: no menu button to press");
                return false;
            }
            layer->menuCallback(layer, GameHUD::TouchType::ENDED);
            return true;
        }
        case Kind::BUY:
        case Kind::DECLINE: {
            engine::Node* button = offerButton(input.kind == Kind::BUY ? "buybtn" : "nobtn");
            if (!button) {
                engine::log("GameInput: no offer of more shots to %s",
                            input.kind == Kind::BUY ? "buy" : "decline");
                return false;
            }
            tap(centreOf(button));
            return true;
        }
    }
    // A kind without a case above is refused without a log line.
    return false;
}
