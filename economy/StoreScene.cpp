/*
 * Runs the store screen: init loads the tree, binds its buttons and fills in the balances. A tap
 * on an item leads from buttonCallback to a question, and only its yes reaches buy, which asks
 * StoreEngine for the purchase, shows the outcome in an alert and refreshes the numbers. The
 * balances are read from StoreEngine whenever they are shown, so the screen keeps no copy that
 * could grow stale. The close button and the back key both pop the scene, so it has to be opened
 * on top of another.
 */
#include "economy/StoreScene.h"

#include <cstdio>

#include "common/ConfirmPopUp.h"
#include "common/LanguageManager.h"
#include "common/Util.h"
#include "economy/BuyCoins.h"
#include "economy/StoreEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

using engine::Widget;

namespace {

const char* const kSceneFile = "store2.csb";
const char* const kAlertFile = "Alert.csb";
const char* const kAlertName = "alert";

void setBalance(engine::Node* parent, const char* name, const char* itemId) {
    // A null parent and a node of another class both end up in the log line below.
    auto* label = dynamic_cast<engine::Label*>(parent ? parent->getChildByName(name) : nullptr);
    if (!label) {
        engine::log("StoreScene: %s has no label \"%s\"", kSceneFile, name);
        return;
    }
    // Room for any 32-bit int: "-2147483648" is 11 characters and the terminator.
    char text[16];
    snprintf(text, sizeof text, "%d", StoreEngine::getInstance()->getItem(itemId));
    label->setString(text);
}

}  // namespace

engine::Scene* StoreScene::createScene() {
    StoreScene* layer = StoreScene::create();
    // Stops before a scene is made, so a store that cannot be built never yields an empty one.
    if (!layer) return nullptr;
    auto* scene = engine::Scene::create();
    scene->addChild(layer);
    return scene;
}

StoreScene* StoreScene::create() {
    auto* layer = new StoreScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

engine::Node* StoreScene::createGameScene() {
    return Util::loadSceneFile(kSceneFile);
}

bool StoreScene::init() {
    if (!Layer::init()) return false;
    Util::listenForKeyReleases(
        this, [this](engine::KeyCode key, engine::Event* event) { onKeyReleased(key, event); });

    storeNode_ = createGameScene();
    // The one load failure that ends init, upon which create deletes the layer; missing buttons,
    // labels or timeline leave a store that still opens.
    if (!storeNode_) return false;
    addChild(storeNode_);

    if (auto* buyCoins = dynamic_cast<Widget*>(storeNode_->getChildByName("BUYCOINSTN")))
        buyCoins->addTouchEventListener([this](engine::Ref* sender, Widget::TouchEventType type) {
            menuCallback(sender, type);
        });
    else
        engine::log("StoreScene: %s has no button \"BUYCOINSTN\"", kSceneFile);
    showCoins();
    setBalance(storeNode_, "heartnotxt", "gold");
    // The buy-coins pop-up sells nothing and nothing changes the lives: hidden, as on the map.
    for (const char* name : {"BUYCOINSTN", "heart_box", "heart_icon", "heartnotxt"})
        if (engine::Node* node = storeNode_->getChildByName(name)) node->setVisible(false);

    engine::Node* panel =
        engine::SceneReader::findNodeByPath(storeNode_, "pageview/main_panel/main_child");
    // The screen goes on without the panel: bind then logs each button it cannot find, and the
    // back key remains as the way out.
    if (!panel)
        engine::log("StoreScene: %s has no node pageview/main_panel/main_child", kSceneFile);
    // Ties a panel button to a member function. The tag tells buttonCallback, which serves both
    // items, which one was tapped.
    auto bind = [&](const char* name,
                    void (StoreScene::*handler)(engine::Ref*, Widget::TouchEventType), int tag) {
        auto* button = dynamic_cast<Widget*>(panel ? panel->getChildByName(name) : nullptr);
        if (!button) {
            engine::log("StoreScene: %s has no button main_child/%s", kSceneFile, name);
            return;
        }
        button->addTouchEventListener(
            [this, handler](engine::Ref* sender, Widget::TouchEventType type) {
                (this->*handler)(sender, type);
            });
        // INVALID_TAG means the caller needs no tag, and the one from the scene file stays.
        if (tag != engine::Node::INVALID_TAG) button->setTag(tag);
    };
    bind("cancelbtn", &StoreScene::closeCallback, engine::Node::INVALID_TAG);
    bind("rainbow_button", &StoreScene::buttonCallback, kRainbowTag);
    bind("bomb_button", &StoreScene::buttonCallback, kBombTag);

    showOwned();
    if (engine::ActionTimeline* timeline = engine::ActionTimeline::create(kSceneFile)) {
        storeNode_->runAction(timeline);
        timeline->gotoFrameAndPlay(0, timeline->getDuration(), false);
    }
    return true;
}

void StoreScene::showCoins() {
    setBalance(storeNode_, "coinnotxt", "coins");
}

void StoreScene::menuCallback(engine::Ref*, Widget::TouchEventType type) {
    // A tap reports several phases; acting on ENDED alone opens one pop-up for it.
    if (type != Widget::TouchEventType::ENDED) return;
    if (BuyCoins* popUp = BuyCoins::create()) addChild(popUp, kPopUpZ);
}

void StoreScene::closeCallback(engine::Ref*, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    engine::Director::getInstance()->popScene();
}

void StoreScene::buttonCallback(engine::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    const char* item = nullptr;
    if (button->getTag() == kRainbowTag) item = "rainbow_bubble";
    if (button->getTag() == kBombTag) item = "bomb_bubble";
    // A sender with neither tag buys nothing.
    if (!item) return;
    // Asked first: coins are spent only on a yes.
    const std::string price = dynamic_cast<engine::Button*>(button)
                                  ? dynamic_cast<engine::Button*>(button)->getTitleText()
                                  : "";
    // The price in the question is the button's own title, so the two agree on screen. It is
    // display text only: buyItem is given just the item's id.
    const std::string question = withValue(
        button->getTag() == kRainbowTag ? "buy_rainbow_question" : "buy_bomb_question", price);
    // The closure keeps a bare pointer, which is fine because item points at a string literal that
    // lives as long as the program.
    ConfirmPopUp* ask = ConfirmPopUp::create(question, [this, item] { buy(item); });
    if (!ask) {
        engine::log("StoreScene: no question to ask; nothing bought");
        return;
    }
    ask->setName(kQuestionName);
    // One step above the alert's z-order, so an alert left from an earlier purchase cannot cover
    // the question.
    addChild(ask, kPopUpZ + 1);
}

void StoreScene::buy(const char* item) {
    bool bought = StoreEngine::getInstance()->buyItem(item);
    // The purchase comes first, since showAlert rereads the coins on success and showOwned rereads
    // the item counts.
    showAlert(bought ? kAlertPurchased : kAlertNotPurchased);
    showOwned();
}

std::string StoreScene::withValue(const char* key, const std::string& value) {
    std::string text = LanguageManager::getInstance()->getStringForKey(key);
    // Replaced by hand, not by printf, so other percent signs in a translation do no harm. Only
    // the first "%s" is filled: "Cost: %s" with "50" becomes "Cost: 50". A text without one is
    // returned unchanged.
    const size_t at = text.find("%s");
    if (at != std::string::npos) text.replace(at, 2, value);
    return text;
}

void StoreScene::showOwned() {
    engine::Node* panel =
        engine::SceneReader::findNodeByPath(storeNode_, "pageview/main_panel/main_child");
    const struct {
        const char* label;
        const char* item;
    } owned[] = {{"rainbow_owned", "rainbow_bubble"}, {"bomb_owned", "bomb_bubble"}};
    for (const auto& o : owned) {
        auto* label =
            dynamic_cast<engine::Label*>(panel ? panel->getChildByName(o.label) : nullptr);
        // Skipped without a log line, so a scene file without these labels simply shows no counts.
        if (!label) continue;
        const int count = StoreEngine::getInstance()->getItem(o.item);
        // A balance below zero is shown as 0.
        label->setString(withValue("you_have", std::to_string(count > 0 ? count : 0)));
    }
}

void StoreScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
    if (!Util::isBackKey(key)) return;
    // An alert on screen is closed first; once its animation has hidden it, the store goes.
    if (engine::Node* alert = getChildByName(kAlertName)) {
        // An alert whose animation has ended is still a child, so its presence alone proves
        // nothing; the board's visibility decides. Closing a visible one uses up this key press,
        // and the next press leaves the store.
        engine::Node* board = alert->getChildByName("board");
        if (board && board->isVisible()) {
            removeChild(alert, true);
            return;
        }
    }
    engine::Director::getInstance()->popScene();
}

void StoreScene::showAlert(int kind) {
    // Keeps at most one child under this name, which is how onKeyReleased finds the alert to
    // close.
    if (engine::Node* old = getChildByName(kAlertName)) removeChild(old, true);

    // Loaded directly because SceneTexts has no entry for this file; its text is chosen below by
    // kind.
    engine::Node* alert = engine::SceneReader::createNode(kAlertFile);
    if (!alert) {
        engine::log("StoreScene: cannot load %s, no alert shown", kAlertFile);
    } else {
        engine::ActionTimeline* animation = engine::ActionTimeline::create(kAlertFile);
        // The tag lets the running animation be found on the alert node later.
        if (animation) animation->setTag(kAlertActionTag);
        auto* text = dynamic_cast<engine::Label*>(
            engine::SceneReader::findNodeByPath(alert, "board/alert_label"));
        if (!text) engine::log("StoreScene: %s has no label board/alert_label", kAlertFile);
        // For a kind other than these two the label keeps the text from the file.
        if (text && kind == kAlertPurchased)
            text->setString(LanguageManager::getInstance()->getStringForKey("item_purchased"));
        if (text && kind == kAlertNotPurchased)
            text->setString(LanguageManager::getInstance()->getStringForKey("item_not_purchased"));
        // Comes after the text is set, since the font is shrunk to fit the text then in the label.
        // A missing label is accepted and ignored.
        Util::fitText(text, engine::TextVAlignment::CENTER, "StoreScene");
        addChild(alert, kPopUpZ, kAlertName);
        if (animation) {
            alert->runAction(animation);
            animation->gotoFrameAndPlay(0, animation->getDuration(), false);
        }
    }
    // The store package has taken the price when the purchase reports success, so the balance
    // read now is the one to show.
    if (kind == kAlertPurchased) showCoins();
}
