/*
 * Creates plug-ins on demand from named factories and keeps each one for later calls. loadPlugin
 * looks among the loaded objects before it consults a factory, so replacing a factory affects only
 * names not yet loaded. loadPushPlugin adds a type check on top.
 */
#include "platform/push/PluginRegistry.h"

#include "engine/base/Log.h"
#include "platform/push/OneSignalPush.h"

namespace push {

PluginRegistry* PluginRegistry::getInstance() {
    static PluginRegistry instance;
    return &instance;
}

PluginRegistry::PluginRegistry() {
    registerBuiltIns();
}

void PluginRegistry::registerBuiltIns() {
    factories_[OneSignalPush::kName] = [] { return std::make_unique<OneSignalPush>(); };
}

void PluginRegistry::registerPlugin(const std::string& name, Factory factory) {
    factories_[name] = std::move(factory);
}

PluginProtocol* PluginRegistry::loadPlugin(const std::string& name) {
    if (auto it = loaded_.find(name); it != loaded_.end()) return it->second.get();
    auto factory = factories_.find(name);
    // An unknown name, an empty factory and a factory that returns null all end as null. Nothing
    // is stored then, so a later call tries again.
    std::unique_ptr<PluginProtocol> plugin =
        factory != factories_.end() && factory->second ? factory->second() : nullptr;
    if (!plugin) {
        engine::log("PluginRegistry: no plug-in named \"%s\"", name.c_str());
        return nullptr;
    }
    return (loaded_[name] = std::move(plugin)).get();
}

PushPlugin* PluginRegistry::loadPushPlugin(const std::string& name) {
    auto* push = dynamic_cast<PushPlugin*>(loadPlugin(name));
    // An unknown name was already logged by loadPlugin; only a loaded plug-in of another type is
    // reported here.
    if (!push && loaded_.count(name))
        engine::log("PluginRegistry: \"%s\" is no push plug-in", name.c_str());
    return push;
}

void PluginRegistry::reset() {
    // Destroying the push plug-in waits for its running report.
    loaded_.clear();
    factories_.clear();
    registerBuiltIns();
    javaVm_ = nullptr;
}

}  // namespace push
