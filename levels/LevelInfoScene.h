// The level briefing: the tree of "levelinfo.csb" naming the level, the level file's description
// and a localised explanation of its game type, with the cook; play replaces it with the game for
// the level settings it read (once) and keeps, close and the back key with a new level map. Made
// by the map for one level number, which it makes the present level number.
#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/ui/Widget.h"
#include "game/BoardRules.h"
#include "game/LevelData.h"
#include "platform/levels/Level.h"

class LevelInfoScene : public engine::Layer {
  public:
    static constexpr float kFadeSeconds = 0.5f;

    // A new scene holding createWithLevel(level); null when the briefing cannot be built.
    static engine::Scene* createScene(int level);
    // Autoreleased; null when building fails (a missing or broken "levelinfo.csb").
    static LevelInfoScene* createWithLevel(int level);
    bool initWithLevel(int level);
    // "levelinfo.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();

    void playCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void showLeaderboard(engine::Ref* sender, engine::Widget::TouchEventType type);
    void store(engine::Ref* sender, engine::Widget::TouchEventType type);
    // A power-up button: with one or more owned it takes that power-up into the coming game (or
    // leaves it out again when it was taken; one at a time); with none it opens the store.
    void powerUpCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    // The power-up the coming game starts with armed; None when the player took none.
    PowerUp getChosenPowerUp() const { return chosen_; }
    // Coming back from the store: the counts may have changed.
    void onEnter() override;
    void close(engine::Ref* sender, engine::Widget::TouchEventType type);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    virtual int getLevel() const { return level_; }
    virtual void setLevel(int level) { level_ = level; }

    LevelData* getLevelData() const { return levelData_.get(); }
    // The catalogue's record of the level; null when there is none.
    progression::Level* getLevelRecord() const { return levelRecord_.get(); }
    engine::Node* getRootNode() const { return root_; }

    // The string key explaining a game type.
    // The title "Level N" in the device's language.
    static std::string titleFor(int level);
    static const char* descriptionKeyForGameType(int gameType);

  protected:
    LevelInfoScene() = default;

  private:
    using Handler = void (LevelInfoScene::*)(engine::Ref*, engine::Widget::TouchEventType);
    engine::Widget* bind(const char* name, Handler handler);
    void hide(const char* name);
    void showTexts();
    void addCook();
    // Each button's count of owned power-ups and whether it is the one chosen.
    void showPowerUps();

    int level_ = 0;
    PowerUp chosen_ = PowerUp::None;
    engine::RefPtr<LevelData> levelData_;
    engine::RefPtr<progression::Level> levelRecord_;
    engine::Node* root_ = nullptr;  // a child of the layer
};
