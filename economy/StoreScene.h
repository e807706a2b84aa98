// The store: the tree of "store2.csb" with the coin and lives balances, one buy button per
// power-up, the purchase alert of "Alert.csb" (at most one, the newest replacing the last) and the
// coin pop-up. It is pushed over the title menu or the briefing and pops itself; the balances it
// shows are read when it is built, and the coin label again after each purchase.
#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/ui/Widget.h"

class StoreScene : public engine::Layer {
  public:
    static constexpr int kRainbowTag = 200;
    static constexpr int kBombTag = 210;
    static constexpr int kAlertActionTag = 1000;
    static constexpr int kAlertPurchased = 1;
    static constexpr int kAlertNotPurchased = 2;
    static constexpr int kPopUpZ = 10;
    // The question asked before a purchase, over the store.
    static constexpr const char* kQuestionName = "buy_question";

    // A new scene whose only child is a new store; null when the store cannot be built.
    static engine::Scene* createScene();
    // Autoreleased; null when building fails (a missing or broken "store2.csb").
    static StoreScene* create();
    // "store2.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;

    void menuCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void closeCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void buttonCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void showAlert(int kind);

    engine::Node* getStoreNode() const { return storeNode_; }

  protected:
    StoreScene() = default;

  private:
    void showCoins();
    // Each power-up's "You have N" under its name.
    void showOwned();
    void buy(const char* item);
    // The string of key with its "%s" replaced by value.
    static std::string withValue(const char* key, const std::string& value);

    engine::Node* storeNode_ = nullptr;  // a child of the layer
};
