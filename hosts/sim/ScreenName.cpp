/*
 * Names a screen by the run-time class of its oldest child layer, demangled and stripped of its
 * namespaces.
 */
#include "hosts/sim/ScreenName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Scene.h"
#include "engine/core/Transition.h"

namespace sim {

namespace {
std::string className(const engine::Node* node) {
    int status = 0;
    // The demangled text comes from malloc, so it is released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(*node).name(), nullptr, nullptr, &status), std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*node).name();
    // "game::Board" becomes "Board"; a name without "::" stays whole.
    auto colon = text.rfind("::");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}
}  // namespace

std::string screenName(engine::Scene* scene) {
    if (!scene || dynamic_cast<engine::TransitionScene*>(scene)) return "";
    const auto& children = scene->getChildren();
    // The screen layer is the first child added (the game scene's board comes before its HUD).
    const engine::Node* first = nullptr;
    // The list follows z-order, so its front need not be the child added first; the order of
    // arrival decides.
    for (const engine::Node* child : children)
        if (!first || child->getOrderOfArrival() < first->getOrderOfArrival()) first = child;
    return className(first ? first : scene);
}

}  // namespace sim
