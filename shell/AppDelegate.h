// The game's application object: configures the engine at launch (cookies, render view, design
// resolution, frame rate, sound), starts the push plug-in and the packages, and runs the splash.
// Exactly one exists per process; the host creates it and calls its three hooks.
#pragma once

#include "engine/platform/Application.h"

namespace push {
class PushPlugin;
}

class AppDelegate : public engine::Application {
  public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static void HandleReceivedNotification(const char* message, const char* additionalData,
                                           bool isActive);
    void initializeStorePlugin();

    static constexpr const char* kCookieFile = "vorlix.txt";

    // The push plug-in loaded at launch; the plug-in registry owns it for the process's life.
    push::PushPlugin* getPushPlugin() const { return pushPlugin_; }

  private:
    push::PushPlugin* pushPlugin_ = nullptr;
};
