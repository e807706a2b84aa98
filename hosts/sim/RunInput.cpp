#include "hosts/sim/RunInput.h"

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

}  // namespace

bool RunInput::findTapPoint(engine::Node* root, const std::string& name, engine::Vec2& point) {
    if (!root) return false;
    std::vector<engine::Node*> found;
    collect(root, name, found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        auto* widget = dynamic_cast<engine::Widget*>(*it);
        if (widget && widget->acceptsTouchAt(centreOf(widget))) {
            point = centreOf(widget);
            return true;
        }
    }
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        engine::Vec2 centre = centreOf(*it);
        if (shownInTree(*it) && onScreen(centre) && insideClipping(*it, centre)) {
            point = centre;
            return true;
        }
    }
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
