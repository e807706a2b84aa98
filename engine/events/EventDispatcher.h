// Delivers touches, keys and custom events to listeners. Node-bound listeners hear in reverse
// drawing order of their nodes (top first), after fixed-priority listeners below zero and before
// those above; a paused node's listeners do not hear. Listeners may be added or removed while an
// event is delivered; an added one hears from the next event on. Holds one reference to every
// registered listener. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Types.h"
#include "engine/events/EventListener.h"

namespace engine {

class Node;

// A touch or key as the dispatcher delivered it (not one a transition held back).
struct InputRecord {
    enum class Kind {
        TOUCH_BEGAN,
        TOUCH_MOVED,
        TOUCH_ENDED,
        TOUCH_CANCELLED,
        KEY_PRESSED,
        KEY_RELEASED
    };
    Kind kind = Kind::TOUCH_BEGAN;
    int id = 0;  // touches
    Vec2 location;
    KeyCode key = KeyCode::KEY_NONE;
};

class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();

    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // priority must not be 0 (0 is the scene graph's place).
    void addEventListenerWithFixedPriority(EventListener* listener, int priority);
    // Convenience for custom events with a fixed priority of 1.
    EventListenerCustom* addCustomEventListener(const std::string& eventName,
                                                std::function<void(EventCustom*)> callback);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForNode(Node* node, bool recursive = false);
    void removeCustomEventListeners(const std::string& eventName);
    void removeAllEventListeners();

    void dispatchEvent(Event* event);
    void dispatchCustomEvent(const std::string& eventName, void* userData = nullptr);

    // Touches in design space; the render view converts window points before calling these.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKey(KeyCode key, bool pressed);
    // Hears every touch and key before the listeners do (a recorder of input); null: none.
    void setInputObserver(std::function<void(const InputRecord&)> observer) {
        inputObserver_ = std::move(observer);
    }

    // Listeners for an id in the order they would hear now (tests).
    std::vector<EventListener*> listenersInOrder(const std::string& listenerId);
    // Hands each listener of the id that can hear now (enabled; node-bound ones while their node
    // runs) to hear, in hearing order. The order is computed once and kept until listeners are
    // added or removed or a node tree changes, so a stream of events (physics contacts) does not
    // sort it again.
    void deliver(const std::string& listenerId, const std::function<void(EventListener*)>& hear);
    size_t listenerCount() const;

  private:
    enum class Phase { MOVED, ENDED, CANCELLED };
    void dispatchTouchPhase(Phase phase, int id, const Vec2& location);
    void purge();
    bool revive(EventListener* listener, Node* node, int priority);
    bool canHear(EventListener* listener) const;
    // Registered listeners of the id in hearing order (node-bound ones whose nodes are outside the
    // running scene last); callers still check who can hear.
    std::shared_ptr<const std::vector<EventListener*>> hearingOrder(const std::string& listenerId);

    // One id's hearing order and what it was computed from.
    struct HearingOrder {
        unsigned listeners = 0, tree = 0;
        bool byTree = false;  // whether the order depends on the node tree (and tree and scene)
        const Node* scene = nullptr;
        std::shared_ptr<const std::vector<EventListener*>> order;
    };

    std::map<std::string, std::vector<EventListener*>> listeners_;
    std::map<int, std::vector<EventListener*>> claimed_;  // touch id -> claiming listeners
    std::map<int, Touch*> touches_;
    int dispatching_ = 0;
    std::function<void(const InputRecord&)> inputObserver_;
    unsigned listenersVersion_ = 0;  // changes whenever a listener is added or removed
    bool removalsPending_ = false;   // a removed listener is still in its list
    // How many listeners each node has (scene-graph priority, not removed).
    std::unordered_map<const Node*, size_t> boundTo_;
    // Sets the listener's node, keeping the counts.
    void bind(EventListener* listener, Node* node);
    std::unordered_map<std::string, HearingOrder> orders_;  // entries live as long as this
    std::string lastOrderId_;
    HearingOrder* lastOrder_ = nullptr;  // the entry of lastOrderId_
};

}  // namespace engine
