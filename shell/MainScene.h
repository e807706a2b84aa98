// The title menu: the tree of "MainScene.csb" with its timeline, the menu and settings panels, the
// sound buttons, credits, store, social links and the overall leaderboard; the first-start gift;
// on coming on screen, the user-agent request and, 2 s later, the start of the profile server
// client. Made by the poster through createScene(); it stays at the bottom of the scene stack
// while the screens it pushes run, and the back key on it ends the application.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/ui/Widget.h"
#include "online/VorlixScene.h"

namespace engine {
class ActionTimeline;
class Node;
}  // namespace engine

class MainScene : public VorlixScene {
  public:
    // Social and leaderboard button tags.
    static constexpr int kFacebookTag = 1000;
    static constexpr int kTwitterTag = 1001;
    static constexpr int kLeaderboardTag = 1002;
    static constexpr int kMoreGamesTag = 1003;
    // Frames of the menu timeline.
    static constexpr int kIdleStart = 0, kIdleEnd = 30;
    static constexpr int kMenuClosed = 40, kMenuLoopStart = 70, kMenuEnd = 130;
    static constexpr int kSettingsClosed = 135, kSettingsLoopStart = 150, kSettingsEnd = 170;
    static constexpr float kStartUpMenuDelay = 1.0f;
    static constexpr float kProfileClientDelay = 2.0f;
    static constexpr int kPopUpZ = 10;

    // A new scene holding a new title menu; null when the menu cannot be built.
    static engine::Scene* createScene();
    // Autoreleased; null when building fails (a missing or broken "MainScene.csb").
    static MainScene* create();
    // "MainScene.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    using VorlixScene::init;
    bool init() override;

    void startCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void settingsCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void storeCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void socialCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void soundCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void infoCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void startUpMenu(float dt);
    // A small notice at the foot of the menu when the data folder cannot be written, or when
    // saved data was found lost (SavedDataCheck).
    void showUnsavedNotice();
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    void onEnterTransitionDidFinish() override;

    engine::Node* getMenuNode() const { return menuNode_; }
    engine::ActionTimeline* getMenuAnimation() const { return menuAnimation_.get(); }
    bool isMenuOpen() const { return menuOpen_; }
    bool isSettingsOpen() const { return settingsOpen_; }

  protected:
    MainScene() = default;

  private:
    using Handler = void (MainScene::*)(engine::Ref*, engine::Widget::TouchEventType);
    // Attaches the handler to the menu node's child of that name; the child, or null (logged).
    engine::Widget* wire(const std::string& name, Handler handler);
    void giveFirstStartGift();
    void startProfileClient();

    engine::Node* menuNode_ = nullptr;  // a child of the layer
    engine::RefPtr<engine::ActionTimeline> menuAnimation_;
    bool menuOpen_ = false;
    bool settingsOpen_ = false;
};
