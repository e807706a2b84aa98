// Plug-ins by name: a factory per name, and the one object made for each name on its first load.
// "OneSignalPush" (the push plug-in) is known from the start. Also the process's Java VM when the
// application-init entry point handed one over, so plug-ins can call into Java. Main thread only.
#pragma once

#include <jni.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/push/PluginProtocol.h"

namespace push {

class PushPlugin;

class PluginRegistry {
  public:
    using Factory = std::function<std::unique_ptr<PluginProtocol>()>;

    static PluginRegistry* getInstance();

    // Replaces the factory of that name; a plug-in already loaded under it stays until unloaded.
    void registerPlugin(const std::string& name, Factory factory);
    // The plug-in of that name, made on the first call; null (logged) for an unknown name.
    PluginProtocol* loadPlugin(const std::string& name);
    // loadPlugin, as a push plug-in; null when it is none.
    PushPlugin* loadPushPlugin(const std::string& name);
    // The VM plug-ins call into Java with; null (the default) when there is no Java side.
    void setJavaVM(JavaVM* vm) { javaVm_ = vm; }
    JavaVM* getJavaVM() const { return javaVm_; }
    // Tests: destroys every loaded plug-in, restores the built-in factories, forgets the VM.
    void reset();

  private:
    PluginRegistry();
    void registerBuiltIns();

    std::map<std::string, Factory> factories_;
    std::map<std::string, std::unique_ptr<PluginProtocol>> loaded_;
    JavaVM* javaVm_ = nullptr;
};

}  // namespace push
