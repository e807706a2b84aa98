#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/core/Transition.h"

namespace engine {

namespace {
// Drawing order of every node of the running scene (higher = drawn later = on top), cached
// until the tree changes.
class DrawOrder {
  public:
    int of(Node* node) {
        refresh();
        auto it = order_.find(node);
        return it == order_.end() ? -1 : it->second;
    }

  private:
    void refresh() {
        Scene* scene = Director::getInstance()->getRunningScene();
        unsigned version = Node::treeVersion();
        if (scene == scene_ && version == version_) return;
        scene_ = scene;
        version_ = version;
        order_.clear();
        counter_ = 0;
        if (auto* transition = dynamic_cast<TransitionScene*>(scene)) {
            // The transition node itself gets no number. The incoming scene is visited second, so
            // its nodes rank above the outgoing scene's.
            if (transition->getOutScene()) visit(transition->getOutScene());
            if (transition->getInScene()) visit(transition->getInScene());
        } else if (scene) {
            visit(scene);
        }
    }
    // Children with a negative z-order are drawn before their parent, the rest after it. The first
    // loop stops at the first child that is not negative, so it relies on children sorted by
    // z-order: leaf children at -1, 0 and 2 get 0, 2 and 3, and the node gets 1.
    void visit(Node* node) {
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) visit(children[i]);
        order_[node] = counter_++;
        for (; i < children.size(); ++i) visit(children[i]);
    }

    Scene* scene_ = nullptr;
    unsigned version_ = ~0u;
    int counter_ = 0;
    std::unordered_map<Node*, int> order_;
};

DrawOrder& drawOrder() {
    static DrawOrder order;
    return order;
}
}  // namespace

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    auto* l = new EventListenerTouchOneByOne();
    l->autorelease();
    return l;
}

EventListenerKeyboard* EventListenerKeyboard::create() {
    auto* l = new EventListenerKeyboard();
    l->autorelease();
    return l;
}

EventListenerCustom* EventListenerCustom::create(const std::string& eventName,
                                                 std::function<void(EventCustom*)> callback) {
    auto* l = new EventListenerCustom(eventName);
    l->onEvent = std::move(callback);
    l->autorelease();
    return l;
}

Touch* Touch::create(int id, const Vec2& location) {
    auto* t = new Touch();
    t->id_ = id;
    // All three points start equal, so the delta is zero until the first move.
    t->location_ = t->previous_ = t->start_ = location;
    t->autorelease();
    return t;
}

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
}

// A listener removed during this dispatch and added again is still in its list: it comes back.
bool EventDispatcher::revive(EventListener* listener, Node* node, int priority) {
    if (!listener->registered_) return false;
    if (listener->removed_) {
        listener->removed_ = false;
        bind(listener, node);
        listener->fixedPriority_ = priority;
        ++listenersVersion_;
    }
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node || revive(listener, node, 0)) return;
    listener->retain();
    bind(listener, node);
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->removed_ = false;
    listeners_[listener->getListenerId()].push_back(listener);
    ++listenersVersion_;
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
    if (!listener || revive(listener, nullptr, priority == 0 ? 1 : priority)) return;
    listener->retain();
    bind(listener, nullptr);
    listener->fixedPriority_ = priority == 0 ? 1 : priority;
    listener->registered_ = true;
    listener->removed_ = false;
    listeners_[listener->getListenerId()].push_back(listener);
    ++listenersVersion_;
}

EventListenerCustom* EventDispatcher::addCustomEventListener(
    const std::string& eventName, std::function<void(EventCustom*)> callback) {
    // The new listener is autoreleased; the reference taken on adding keeps it alive. The returned
    // pointer can be passed to removeEventListener.
    auto* listener = EventListenerCustom::create(eventName, std::move(callback));
    addEventListenerWithFixedPriority(listener, 1);
    return listener;
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener || !listener->registered_ || listener->removed_) return;
    listener->removed_ = true;
    bind(listener, nullptr);
    ++listenersVersion_;
    removalsPending_ = true;
    for (auto& [id, claimers] : claimed_)
        std::replace(claimers.begin(), claimers.end(), listener,
                     static_cast<EventListener*>(nullptr));
    if (!dispatching_) purge();
}

void EventDispatcher::bind(EventListener* listener, Node* node) {
    if (listener->node_) {
        auto bound = boundTo_.find(listener->node_);
        if (bound != boundTo_.end() && --bound->second == 0) boundTo_.erase(bound);
    }
    listener->node_ = node;
    if (node) ++boundTo_[node];
}

void EventDispatcher::removeEventListenersForNode(Node* node, bool recursive) {
    // Most nodes have no listener of their own: no walk over every list for them.
    if (boundTo_.find(node) != boundTo_.end())
        for (auto& [id, list] : listeners_)
            for (EventListener* l : list)
                if (l->node_ == node) removeEventListener(l);
    if (recursive)
        for (Node* child : node->getChildren()) removeEventListenersForNode(child, true);
}

void EventDispatcher::removeCustomEventListeners(const std::string& eventName) {
    auto it = listeners_.find(eventName);
    if (it == listeners_.end()) return;
    for (EventListener* l : it->second) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    for (auto& [id, list] : listeners_)
        for (EventListener* l : list) removeEventListener(l);
    // During a dispatch the touches and claims stay, as the running call still works with them;
    // the purge then comes when the outermost dispatch ends.
    if (!dispatching_) {
        purge();
        for (auto& [id, touch] : touches_) touch->release();
        touches_.clear();
        claimed_.clear();
    }
}

void EventDispatcher::purge() {
    // Called after every delivery (a stream of physics contacts): nothing to do unless a
    // listener was removed since the last purge.
    if (!removalsPending_) return;
    removalsPending_ = false;
    for (auto& [id, list] : listeners_) {
        std::vector<EventListener*> gone;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](EventListener* l) {
                                      if (l->removed_) gone.push_back(l);
                                      return l->removed_;
                                  }),
                   list.end());
        if (!gone.empty()) ++listenersVersion_;
        // Released after the list is compacted, since a release can destroy the listener along
        // with its callbacks. registered_ is cleared first, so a listener that someone else still
        // holds can be added again as new.
        for (EventListener* l : gone) {
            l->registered_ = false;
            l->release();
        }
    }
    for (auto& [id, claimers] : claimed_)
        claimers.erase(std::remove(claimers.begin(), claimers.end(), nullptr), claimers.end());
}

// A fixed-priority listener only has to be enabled and not removed. A node-bound one also needs a
// running, unpaused node that has a place in the running scene's drawing order.
bool EventDispatcher::canHear(EventListener* listener) const {
    if (!listener || listener->removed_ || !listener->enabled_) return false;
    if (listener->fixedPriority_ != 0) return true;
    Node* node = listener->node_;
    return node && node->isRunning() && !node->isPaused() && drawOrder().of(node) >= 0;
}

std::shared_ptr<const std::vector<EventListener*>> EventDispatcher::hearingOrder(
    const std::string& listenerId) {
    Scene* scene = Director::getInstance()->getRunningScene();
    // A stream of one id's events (physics contacts) finds its entry without hashing the id.
    if (!lastOrder_ || lastOrderId_ != listenerId) {
        // The pointer is kept between calls, so entries of orders_ must neither move nor be
        // erased.
        lastOrder_ = &orders_[listenerId];
        lastOrderId_ = listenerId;
    }
    HearingOrder& cached = *lastOrder_;
    // With fewer than two node-bound listeners the order does not depend on the node tree.
    if (cached.order && cached.listeners == listenersVersion_ &&
        (!cached.byTree || (cached.tree == Node::treeVersion() && cached.scene == scene)))
        return cached.order;
    // A fresh vector, not an edit of the cached one: a deliver further up the stack may still be
    // walking the old order through its shared pointer.
    auto order = std::make_shared<std::vector<EventListener*>>();
    int nodeBound = 0;
    auto it = listeners_.find(listenerId);
    if (it != listeners_.end())
        for (EventListener* l : it->second)
            if (!l->removed_) {
                // Disabled listeners go in as well; whether one is enabled is tested at delivery,
                // by canHear or deliver.
                order->push_back(l);
                if (l->fixedPriority_ == 0) ++nodeBound;
            }
    // Fixed below zero first (lowest first), then the scene graph top to bottom, then fixed
    // above zero; ties keep registration order.
    auto rank = [](EventListener* l) {
        return l->fixedPriority_ < 0 ? 0 : (l->fixedPriority_ == 0 ? 1 : 2);
    };
    // Priorities 5, -1, node-bound and -3 come out as -3, -1, node-bound, 5. Among node-bound
    // listeners the higher drawing number goes first, so the topmost node hears first.
    std::stable_sort(order->begin(), order->end(), [&](EventListener* a, EventListener* b) {
        if (rank(a) != rank(b)) return rank(a) < rank(b);
        if (rank(a) == 1) return drawOrder().of(a->node_) > drawOrder().of(b->node_);
        return a->fixedPriority_ < b->fixedPriority_;
    });
    cached.listeners = listenersVersion_;
    cached.byTree = nodeBound > 1;
    cached.tree = Node::treeVersion();
    cached.scene = scene;
    cached.order = std::move(order);
    return cached.order;
}

// Returns a copy of its own, so a listener added by a callback does not hear the event in
// progress.
std::vector<EventListener*> EventDispatcher::listenersInOrder(const std::string& listenerId) {
    std::vector<EventListener*> ordered;
    for (EventListener* l : *hearingOrder(listenerId))
        if (canHear(l)) ordered.push_back(l);
    return ordered;
}

void EventDispatcher::deliver(const std::string& listenerId,
                              const std::function<void(EventListener*)>& hear) {
    // The order is held for the delivery, and removed listeners stay alive until it ends: a
    // listener may add or remove listeners, its own included.
    std::shared_ptr<const std::vector<EventListener*>> order = hearingOrder(listenerId);
    // A count and not a flag: an event sent from inside a callback must not purge lists that the
    // outer dispatch is still using.
    ++dispatching_;
    for (EventListener* l : *order) {
        // Tested just before each call, because an earlier listener may have removed or disabled
        // this one.
        if (l->removed_ || !l->enabled_) continue;
        if (l->fixedPriority_ == 0 && !(l->node_ && l->node_->isRunning())) continue;
        hear(l);
    }
    if (--dispatching_ == 0) purge();
}

size_t EventDispatcher::listenerCount() const {
    size_t count = 0;
    for (const auto& [id, list] : listeners_)
        for (EventListener* l : list)
            if (!l->removed_) ++count;
    return count;
}

void EventDispatcher::dispatchEvent(Event* event) {
    // Touch and key events have their own entry points; passed here, they are ignored.
    if (event->getType() != Event::Type::CUSTOM) return;
    auto* custom = static_cast<EventCustom*>(event);
    ++dispatching_;
    std::vector<EventListener*> ordered = listenersInOrder(custom->getEventName());
    for (EventListener* l : ordered) {
        // An earlier callback may have removed this listener. It is still allocated, because no
        // purge runs while dispatching_ is above zero.
        if (l->removed_) continue;
        auto* listener = static_cast<EventListenerCustom*>(l);
        if (listener->onEvent) listener->onEvent(custom);
        if (event->isStopped()) break;
    }
    if (--dispatching_ == 0) purge();
}

void EventDispatcher::dispatchCustomEvent(const std::string& eventName, void* userData) {
    // The event lives on the stack, so a listener must not keep its address after the callback.
    EventCustom event(eventName);
    event.setUserData(userData);
    dispatchEvent(&event);
}

namespace {
// Touches and keys wait while a transition runs.
bool inTransition() {
    // With no running scene the cast of null gives null, so this is false.
    return dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene()) != nullptr;
}
}  // namespace

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // A touch that begins during a transition is never entered in touches_, so its later phases
    // find nothing and are ignored. One that began earlier still gets its moves and its end.
    if (inTransition()) return;
    // The id is still in use, so the old touch is cancelled first and its claimers can finish.
    if (touches_.count(id)) dispatchTouchCancelled(id, location);
    // After the stale touch's cancel, so a recording replays in the order listeners heard it.
    if (inputObserver_) inputObserver_({InputRecord::Kind::TOUCH_BEGAN, id, location});
    Touch* touch = Touch::create(id, location);
    // touches_ holds this reference until the touch ends or is cancelled; the one from create goes
    // with the autorelease pool.
    touch->retain();
    touches_[id] = touch;
    claimed_[id].clear();

    ++dispatching_;
    Event event(Event::Type::TOUCH);
    for (EventListener* l : listenersInOrder(EventListener::TOUCH_ONE_BY_ONE)) {
        if (l->removed_) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        // A listener with no began callback, or one that returns false, does not claim the touch
        // and hears none of its later phases.
        if (!listener->onTouchBegan || !listener->onTouchBegan(touch, &event)) continue;
        claimed_[id].push_back(listener);
        // Reached only after a claim, so a swallowing listener that refused the touch lets it pass
        // to the next one.
        if (listener->isSwallowTouches() || event.isStopped()) break;
    }
    if (--dispatching_ == 0) purge();
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    dispatchTouchPhase(Phase::MOVED, id, location);
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) {
    dispatchTouchPhase(Phase::ENDED, id, location);
}

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) {
    dispatchTouchPhase(Phase::CANCELLED, id, location);
}

void EventDispatcher::dispatchTouchPhase(Phase phase, int id, const Vec2& location) {
    auto found = touches_.find(id);
    // An id without a begun touch is dropped before the observer is told.
    if (found == touches_.end()) return;
    if (inputObserver_) {
        // Indexed by the phase's numeric value, so the entries must stay in the order in which
        // Phase declares them.
        const InputRecord::Kind kinds[] = {InputRecord::Kind::TOUCH_MOVED,
                                           InputRecord::Kind::TOUCH_ENDED,
                                           InputRecord::Kind::TOUCH_CANCELLED};
        inputObserver_({kinds[static_cast<int>(phase)], id, location});
    }
    Touch* touch = found->second;
    // Moved before the callbacks, so getDelta is this step: from (100, 200) to (110, 195) it is
    // (10, -5).
    touch->moveTo(location);

    ++dispatching_;
    Event event(Event::Type::TOUCH);
    // A copy, because a callback can change claimed_, for example by removing a listener or
    // cancelling the touch.
    std::vector<EventListener*> claimers = claimed_[id];
    for (EventListener* l : claimers) {
        if (!l || l->removed_) continue;
        // A touch that began before its node was paused goes no further to it.
        if (l->node_ && l->node_->isPaused()) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(l);
        if (phase == Phase::MOVED && listener->onTouchMoved) listener->onTouchMoved(touch, &event);
        if (phase == Phase::ENDED && listener->onTouchEnded) listener->onTouchEnded(touch, &event);
        if (phase == Phase::CANCELLED && listener->onTouchCancelled)
            listener->onTouchCancelled(touch, &event);
    }
    if (phase != Phase::MOVED) {
        claimed_.erase(id);
        // Looked up afresh, since a callback may have changed touches_ and left the earlier
        // iterator stale. The entry is released only if it still holds this touch.
        auto again = touches_.find(id);
        if (again != touches_.end() && again->second == touch) {
            touches_.erase(again);
            touch->release();
        }
    }
    if (--dispatching_ == 0) purge();
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    // A key that arrives during a transition is dropped, not kept for later, and the observer does
    // not hear of it.
    if (inTransition()) return;
    if (inputObserver_)
        inputObserver_({pressed ? InputRecord::Kind::KEY_PRESSED : InputRecord::Kind::KEY_RELEASED,
                        0, Vec2(), key});
    ++dispatching_;
    EventKeyboard event(key, pressed);
    for (EventListener* l : listenersInOrder(EventListener::KEYBOARD)) {
        if (l->removed_) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(l);
        if (pressed && listener->onKeyPressed) listener->onKeyPressed(key, &event);
        if (!pressed && listener->onKeyReleased) listener->onKeyReleased(key, &event);
        // Keys have no claiming: each listener in order hears the key until one stops the event.
        if (event.isStopped()) break;
    }
    if (--dispatching_ == 0) purge();
}

}  // namespace engine
