// Listeners for touches, keys and custom events. A listener is registered with the dispatcher,
// either bound to a node (scene-graph priority: the node drawn on top hears first, and only while
// the node is in the running scene; it goes away with the node) or with a fixed priority.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"

namespace engine {

class Node;

class EventListener : public Ref {
  public:
    // Listener kinds; a custom listener's id is its event name.
    static constexpr const char* TOUCH_ONE_BY_ONE = "__touch_one_by_one";
    static constexpr const char* KEYBOARD = "__keyboard";

    const std::string& getListenerId() const { return listenerId_; }
    Node* getAssociatedNode() const { return node_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    int getFixedPriority() const { return fixedPriority_; }

  protected:
    explicit EventListener(const std::string& id) : listenerId_(id) {}

  private:
    friend class EventDispatcher;
    std::string listenerId_;
    Node* node_ = nullptr;  // not retained: the node removes its listeners when it goes
    int fixedPriority_ = 0;
    bool registered_ = false;
    bool removed_ = false;
    bool enabled_ = true;
};

// One touch at a time: the first listener whose onTouchBegan returns true claims the touch and
// hears its moves, end or cancel; a claiming listener that swallows hides it from the rest.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static EventListenerTouchOneByOne* create();
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

  private:
    EventListenerTouchOneByOne() : EventListener(TOUCH_ONE_BY_ONE) {}
    bool swallow_ = false;
};

class EventKeyboard : public Event {
  public:
    EventKeyboard(KeyCode key, bool pressed)
        : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

  private:
    KeyCode key_;
    bool pressed_;
};

class EventListenerKeyboard : public EventListener {
  public:
    static EventListenerKeyboard* create();
    std::function<void(KeyCode, Event*)> onKeyPressed;
    std::function<void(KeyCode, Event*)> onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(KEYBOARD) {}
};

class EventListenerCustom : public EventListener {
  public:
    static EventListenerCustom* create(const std::string& eventName,
                                       std::function<void(EventCustom*)> callback);
    std::function<void(EventCustom*)> onEvent;

  protected:
    explicit EventListenerCustom(const std::string& eventName) : EventListener(eventName) {}
};

}  // namespace engine
