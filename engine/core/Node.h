// The node tree. A node holds one reference to each child and sits in its parent's space:
// position is where its anchor point lands, then scale and rotation (degrees, clockwise) turn it
// about that point. Children draw in local z-order, equal orders in the order they were added.
// A node's scheduled callbacks, actions and event listeners run only while it is in the running
// scene; removing it with cleanup stops them for good.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/core/AffineTransform.h"

namespace engine {

class Action;
class PhysicsBody;
class Scene;

class Node : public Ref {
  public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init() { return true; }

    // Hierarchy. addChild retains the child; removing releases it.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    // Virtual so that containers (a scroll view's inner container) can answer for their content.
    virtual Node* getChildByTag(int tag) const;
    virtual Node* getChildByName(const std::string& name) const;
    // First node of that name anywhere below this one, depth first.
    Node* findDescendantByName(const std::string& name) const;
    // In drawing order (sorted by local z-order, stable).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    // The scene this node is in, or null.
    virtual Scene* getScene() const;

    // Placement.
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const {
        return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    void setScale(float scale) { setScale(scale, scale); }
    virtual void setScale(float scaleX, float scaleY);
    void setScaleX(float s) { setScale(s, scaleY_); }
    void setScaleY(float s) { setScale(scaleX_, s); }
    // The x scale; the game sets both equally where it reads this.
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    // Appearance.
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    // Whether children take this node's opacity as a factor of their own when drawn.
    void setCascadeOpacityEnabled(bool on) { cascadeOpacity_ = on; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeColorEnabled(bool on) { cascadeColor_ = on; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }

    void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Spaces.
    // Kept until the node's own placement changes.
    const AffineTransform& getNodeToParentTransform() const;
    // Kept until the placement of this node or of one above it changes.
    const AffineTransform& getNodeToWorldTransform() const;
    // The inverse of the node-to-scene transform, kept with the transform it inverts.
    const AffineTransform& getWorldToNodeTransform() const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    // Relative to the anchor point rather than the bottom-left corner.
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;

    // Life in the running scene.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExit();
    // Stops actions, callbacks and listeners of this node and its children.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // Scheduling (callbacks run on the main thread, only while the node is running and not paused).
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float /*delta*/) {}
    // Every interval seconds (0: every frame), forever; the key names it for unschedule.
    void schedule(const std::function<void(float)>& callback, float interval,
                  const std::string& key);
    // repeat: extra runs after the first (0 = run once); delay before the first run.
    void schedule(const std::function<void(float)>& callback, float interval, unsigned repeat,
                  float delay, const std::string& key);
    void scheduleOnce(const std::function<void(float)>& callback, float delay,
                      const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Pauses this node's callbacks, actions and event listeners (not its children's); what the
    // node schedules or runs while paused waits too.
    virtual void pause();
    virtual void resume();
    bool isPaused() const;
    // The same for this node and every node below it. Resuming a tree resumes every node in it,
    // also one that was paused on its own.
    void pauseTree();
    void resumeTree();

    // Actions. runAction takes a reference to the action while it runs.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    bool isRunningActionWithTag(int tag) const { return getActionByTag(tag) != nullptr; }
    size_t getNumberOfRunningActions() const;

    // Physics: the node keeps a reference to its body; while the node is in a physics scene the
    // body is in that scene's world.
    virtual void setPhysicsBody(PhysicsBody* body);
    PhysicsBody* getPhysicsBody() const { return physicsBody_.get(); }

    // Position in the whole scene of this node's anchor point.
    Vec2 getScenePosition() const { return convertToWorldSpaceAR(Vec2()); }
    // Sets the position so that the anchor point lands on the scene point.
    void setScenePosition(const Vec2& scenePoint);

    // Changes whenever any node tree gains, loses or reorders a child (caches key on it).
    static unsigned treeVersion();

    // Order among siblings with the same z-order (renewed by addChild and setLocalZOrder).
    unsigned getOrderOfArrival() const { return orderOfArrival_; }

  protected:
    Node();
    ~Node() override;
    void sortChildrenIfNeeded() const;
    virtual void onPlacementChanged() {}

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool childrenDirty_ = false;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1.f, scaleY_ = 1.f;
    float rotation_ = 0.f;
    bool visible_ = true;
    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    int localZOrder_ = 0;
    unsigned orderOfArrival_ = 0;
    int tag_ = INVALID_TAG;
    std::string name_;
    void* userData_ = nullptr;
    bool running_ = false;
    RefPtr<PhysicsBody> physicsBody_;

  private:
    mutable AffineTransform transform_;  // node to parent, valid while !transformDirty_
    mutable bool transformDirty_ = true;
    mutable float turnedBy_ = 0.f;  // the rotation that cosine_ and sine_ belong to
    mutable float cosine_ = 1.f, sine_ = 0.f;
    mutable AffineTransform world_;          // node to scene, valid as its stamps below say
    mutable uint64_t worldStamp_ = 0;        // renewed whenever world_ is computed; 0 before that
    mutable uint64_t worldParentStamp_ = 0;  // the parent's stamp world_ was built on
    mutable const Node* worldParent_ = nullptr;
    mutable bool worldStale_ = true;        // this node's own placement changed since world_
    mutable AffineTransform worldInverse_;  // the inverse of world_ of the stamp below
    mutable uint64_t inverseStamp_ = 0;

    // The node's own placement changed: its transforms are made again when next asked for.
    void placementChanged();
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
};

}  // namespace engine
