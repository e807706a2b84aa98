/*
 * Keeps a tree of nodes and carries placement, running state, scheduling, actions and physics
 * bodies through it. The addChild overloads end in insertChild and removals go through
 * detachChild, so references, parent links and enter or exit hooks change together. Placement
 * setters only mark a node stale; its matrices are rebuilt when next asked for, and nodes below
 * notice through stamps. Timers and actions live in the director's scheduler and action manager,
 * keyed by the node's address, so a node must be unregistered there before it dies.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Shared by all nodes, so numbers given by insertChild and by setLocalZOrder can be compared among
// siblings. It is incremented before use, so the first number handed out is 1.
unsigned globalOrderOfArrival = 0;
unsigned globalTreeVersion = 0;

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actions() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// Finds the world by walking up parent_, so it works only while the node is still linked to its
// scene.
PhysicsWorld* worldOf(const Node* node) {
    Scene* scene = node->getScene();
    return scene ? scene->getPhysicsWorld() : nullptr;
}
}  // namespace

unsigned Node::treeVersion() {
    return globalTreeVersion;
}

Node* Node::create() {
    auto* node = new Node();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    // The creation reference goes to the pool, so a caller that wants the node beyond this frame
    // must retain it or add it to a parent.
    node->autorelease();
    return node;
}

Node::Node() = default;

// Children may be held elsewhere and outlive this node, so their parent_ is cleared before the
// release. No onExit or cleanup hook runs here. The director's scheduler, action manager and
// dispatcher are used without a null check and so must outlive the nodes.
Node::~Node() {
    // Whatever still points at this node lets go of it.
    scheduler()->unscheduleAllForTarget(this);
    actions()->removeAllActionsFromTarget(this);
    dispatcher()->removeEventListenersForNode(this);
    if (physicsBody_) physicsBody_->setNode(nullptr);
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    ++globalTreeVersion;
}

// ---- hierarchy ----

void Node::addChild(Node* child) {
    // Goes through the virtual two-argument overload, so an override of that one sees this call
    // too; a null child is turned away there. The tag and name overloads call insertChild
    // directly.
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) return;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->name_ = name;
    insertChild(child, localZOrder);
}

void Node::insertChild(Node* child, int localZOrder) {
    if (child->parent_) return;  // a node has one parent; remove it first
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->orderOfArrival_ = ++globalOrderOfArrival;
    children_.push_back(child);
    childrenDirty_ = true;
    ++globalTreeVersion;
    // Entering comes last because the hooks need the parent link: onEnter finds the physics world
    // through it. Under a parent that is not running, the child waits for that parent's own
    // onEnter.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// The order matters: onExit looks up the physics world through parent_, so the link is cut only
// afterwards. The release comes last because it may delete the child. The list needs no new sort,
// since erasing keeps the others in order.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), child));
    ++globalTreeVersion;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // An unknown tag gives null, which removeChild ignores.
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

// Rereads the list on each turn, last child first, so a child added by an exit hook is removed as
// well.
void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent's release may delete this node, so nothing here may touch it after the call.
    if (parent_) parent_->removeChild(this, cleanup);
}

// Looks through the list as it is stored, without sorting it first; with duplicate tags the first
// entry in that order wins.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* child : getChildren()) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

// Const because sorting is put off until someone reads the order; children_ and its flag are
// mutable for this. Adding ten children in a row costs one sort.
void Node::sortChildrenIfNeeded() const {
    if (!childrenDirty_) return;
    std::stable_sort(children_.begin(), children_.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenDirty_ = false;
}

// Returns the live list, not a copy: adding or removing a child while iterating over it
// invalidates the iteration.
const std::vector<Node*>& Node::getChildren() const {
    sortChildrenIfNeeded();
    return children_;
}

Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    // The root answers through the virtual getScene(). A plain Node at the root gets here with
    // node == this and returns null, which also ends the recursion.
    return node == this ? nullptr : node->getScene();
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_) return;
    localZOrder_ = z;
    // Example: a node with arrival 1 moves to z 5, where a sibling has arrival 3. If the counter
    // stood at 3, the node gets 4 and sorts behind that sibling.
    orderOfArrival_ = ++globalOrderOfArrival;  // a reordered node goes after its new equals
    if (parent_) {
        parent_->childrenDirty_ = true;
        ++globalTreeVersion;
    }
}

// ---- placement ----

void Node::placementChanged() {
    // Two flags, because the parent transform can be rebuilt alone, which clears transformDirty_
    // while the world transform is still old. Descendants are not visited.
    transformDirty_ = worldStale_ = true;
    onPlacementChanged();
}

void Node::setPosition(const Vec2& position) {
    position_ = position;
    placementChanged();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    placementChanged();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    placementChanged();
}

void Node::setScale(float scaleX, float scaleY) {
    scaleX_ = scaleX;
    scaleY_ = scaleY;
    placementChanged();
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    placementChanged();
}

const AffineTransform& Node::getNodeToParentTransform() const {
    if (!transformDirty_) return transform_;
    // Rotation is clockwise on screen (y up), so the angle enters negated. The cosine and sine are
    // kept until the rotation changes: a node that does not turn needs no trigonometry.
    if (rotation_ != turnedBy_) {
        double radians = -static_cast<double>(rotation_) * M_PI / 180.0;
        cosine_ = static_cast<float>(std::cos(radians));
        sine_ = static_cast<float>(std::sin(radians));
        turnedBy_ = rotation_;
    }
    const float c = cosine_, s = sine_;
    // The translation is chosen so that the anchor lands on position_. Example: size 100 x 50,
    // anchor (0.5, 0.5), rotation 90, scale 1, position (200, 300). The anchor point is (50, 25),
    // cosine 0 and sine -1, so a = 0, b = -1, c = 1, d = 0, tx = 200 - 25 = 175 and ty = 300 + 50
    // = 350. Applying that to (50, 25) gives (200, 300).
    Vec2 anchor = getAnchorPointInPoints();
    AffineTransform& t = transform_;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    t.tx = position_.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position_.y - (t.b * anchor.x + t.d * anchor.y);
    transformDirty_ = false;
    return t;
}

const AffineTransform& Node::getNodeToWorldTransform() const {
    // Each node's result is kept with the stamp of its parent's result it was built on: asking
    // walks up the chain, but multiplies only below what changed.
    static uint64_t lastStamp = 0;
    // The parent must be brought up to date before its stamp is read. Example: root, child and
    // grandchild hold stamps 1, 2 and 3, and the child moves. Asking the grandchild leaves the
    // root at 1, rebuilds the child as 4, and the grandchild, built on 2, sees 4 and becomes 5.
    const AffineTransform* above = parent_ ? &parent_->getNodeToWorldTransform() : nullptr;
    const uint64_t aboveStamp = parent_ ? parent_->worldStamp_ : 0;
    if (worldStale_ || worldParent_ != parent_ || worldParentStamp_ != aboveStamp) {
        world_ = above ? *above * getNodeToParentTransform() : getNodeToParentTransform();
        // One counter serves all nodes, so two results never share a stamp, even when a new parent
        // sits at an old one's address.
        worldStamp_ = ++lastStamp;
        worldParent_ = parent_;
        worldParentStamp_ = aboveStamp;
        worldStale_ = false;
    }
    return world_;
}

const AffineTransform& Node::getWorldToNodeTransform() const {
    const AffineTransform& world = getNodeToWorldTransform();
    // inverseStamp_ starts at 0 and a computed world stamp is at least 1, so the first call always
    // inverts. A transform with determinant 0, such as scale 0, yields the identity as its
    // inverse.
    if (inverseStamp_ != worldStamp_) {
        worldInverse_ = world.inverse();
        inverseStamp_ = worldStamp_;
    }
    return worldInverse_;
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(
        Rect(0, 0, contentSize_.width, contentSize_.height));
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

void Node::setScenePosition(const Vec2& scenePoint) {
    // position_ is in the parent's space, so the point is converted by the parent, not by this
    // node.
    setPosition(parent_ ? parent_->convertToNodeSpace(scenePoint) : scenePoint);
}

// ---- life in the running scene ----

void Node::onEnter() {
    // Set before the children enter: a child that a hook adds meanwhile is entered by insertChild,
    // and the loop's copy does not hold it, so it enters once.
    running_ = true;
    for (Node* child : std::vector<Node*>(getChildren())) child->onEnter();
    resume();
    if (physicsBody_)
        if (PhysicsWorld* world = worldOf(this)) world->addBody(physicsBody_.get());
}

void Node::onEnterTransitionDidFinish() {
    for (Node* child : std::vector<Node*>(getChildren())) child->onEnterTransitionDidFinish();
}

void Node::onExit() {
    // Runs while the parent chain is whole, since the world is found through it.
    if (physicsBody_)
        if (PhysicsWorld* world = worldOf(this)) world->removeBody(physicsBody_.get());
    pause();
    running_ = false;
    if (children_.empty()) return;
    for (Node* child : std::vector<Node*>(getChildren())) child->onExit();
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    dispatcher()->removeEventListenersForNode(this);
    if (children_.empty()) return;
    for (Node* child : std::vector<Node*>(getChildren())) child->cleanup();
}

// ---- scheduling ----

void Node::scheduleUpdate() {
    // A node outside the running scene registers paused, and resume() in onEnter starts it. The
    // callback captures a bare this, so the unscheduling in the destructor is what keeps it from
    // outliving the node.
    scheduler()->scheduleUpdate(this, 0, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
    schedule(callback, interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                    float delay, const std::string& key) {
    scheduler()->schedule(callback, this, interval, repeat, delay, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
    // Interval 0 and no repeats: a single run once the delay has passed.
    scheduler()->schedule(callback, this, 0.f, 0, delay, !running_, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

void Node::pause() {
    scheduler()->pauseTarget(this);
    actions()->pauseTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actions()->resumeTarget(this);
}

bool Node::isPaused() const {
    return scheduler()->isTargetPaused(this);
}

void Node::pauseTree() {
    pause();
    for (Node* child : std::vector<Node*>(getChildren())) child->pauseTree();
}

void Node::resumeTree() {
    resume();
    for (Node* child : std::vector<Node*>(getChildren())) child->resumeTree();
}

// ---- actions ----

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // Added paused when the node is not running, so an action may be given before the node is
    // added to a scene.
    actions()->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() {
    actions()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actions()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actions()->removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actions()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actions()->getNumberOfRunningActionsInTarget(this);
}

// ---- physics ----

void Node::setPhysicsBody(PhysicsBody* body) {
    if (body == physicsBody_.get()) return;
    // A node that is not running leaves the world alone; onEnter adds the body later.
    PhysicsWorld* world = running_ ? worldOf(this) : nullptr;
    if (physicsBody_) {
        if (world) world->removeBody(physicsBody_.get());
        physicsBody_->setNode(nullptr);
    }
    // The assignment retains the new body and releases the old one, possibly its last reference,
    // so the old body has to be out of the world and unlinked by now. Null just detaches.
    physicsBody_ = body;
    if (physicsBody_) {
        physicsBody_->setNode(this);
        if (world) world->addBody(physicsBody_.get());
    }
}

}  // namespace engine
