#include "hosts/sim/RunInput.h"

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/events/EventDispatcher.h"
#include "engine/ui/Widget.h"

namespace sim {

namespace {

// Nodes named `name` below root, in drawing order (a parent before its children).
void collect(engine::Node* node, const std::string& name, std::vector<engine::Node*>& found) {
    if (node->getName() == name) found.push_back(node);
    for (engine::Node* child : node->getChildren()) collect(child, name, found);
}

engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

bool shownInTree(const engine::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

bool insideClipping(const engine::Node* node, const engine::Vec2& point) {
    for (engine::Node* up = node->getParent(); up; up = up->getParent()) {
        auto* widget = dynamic_cast<engine::Widget*>(up);
        if (widget && widget->isClippingEnabled() && !widget->hitTest(point)) return false;
    }
    return true;
}

bool onScreen(const engine::Vec2& point) {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    return point.x >= 0 && point.y >= 0 && point.x <= size.width && point.y <= size.height;
}

// Every node below root in drawing order: children of negative z-order, the node, then the
// others, each group by z-order and then by order of arrival.
// (getChildren keeps that order.)
void inDrawingOrder(engine::Node* node, std::vector<engine::Node*>& out) {
    const std::vector<engine::Node*>& children = node->getChildren();
    auto it = children.begin();
    for (; it != children.end() && (*it)->getLocalZOrder() < 0; ++it) inDrawingOrder(*it, out);
    out.push_back(node);
    for (; it != children.end(); ++it) inDrawingOrder(*it, out);
}

bool isWithin(const engine::Node* node, const engine::Node* ancestor) {
    for (; node; node = node->getParent())
        if (node == ancestor) return true;
    return false;
}

// A touch at point goes to the topmost widget that takes it. The node is covered when that
// widget lies outside the node's own part of the tree (its parent and what that holds). all: the
// scene's nodes in drawing order.
bool covered(const std::vector<engine::Node*>& all, const engine::Node* node,
             const engine::Vec2& point) {
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto* widget = dynamic_cast<engine::Widget*>(*it);
        if (!widget || !widget->acceptsTouchAt(point)) continue;
        const engine::Node* part = node->getParent() ? node->getParent() : node;
        return !isWithin(widget, part);
    }
    return false;
}

// What a player could tap: shown, its centre on the screen and inside its clipping ancestors, a
// widget that takes touches there, and nothing of another screen or pop-up over it.
bool tappable(const std::vector<engine::Node*>& all, engine::Node* node, engine::Vec2& point) {
    const engine::Vec2 centre = centreOf(node);
    if (!shownInTree(node) || !onScreen(centre) || !insideClipping(node, centre)) return false;
    auto* widget = dynamic_cast<engine::Widget*>(node);
    if (widget && !widget->acceptsTouchAt(centre)) return false;
    if (covered(all, node, centre)) return false;
    point = centre;
    return true;
}

}  // namespace

bool RunInput::findTapPoint(engine::Node* root, const std::string& name, engine::Vec2& point) {
    if (!root) return false;
    std::vector<engine::Node*> found;
    collect(root, name, found);
    if (found.empty()) return false;
    std::vector<engine::Node*> all;
    inDrawingOrder(root, all);
    // Touchable widgets first, the topmost first; then any other node of the name.
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (dynamic_cast<engine::Widget*>(*it) && tappable(all, *it, point)) return true;
    for (auto it = found.rbegin(); it != found.rend(); ++it)
        if (!dynamic_cast<engine::Widget*>(*it) && tappable(all, *it, point)) return true;
    return false;
}

void RunInput::tap(const engine::Vec2& point) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    int id = nextTouchId_++;
    dispatcher->dispatchTouchBegan(id, point);
    dispatcher->dispatchTouchEnded(id, point);
}

void RunInput::key(engine::KeyCode code) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(code, true);
    dispatcher->dispatchKey(code, false);
}

}  // namespace sim
