// The level map: the tree of "LevelScene.csb" with a pot for each level (LevelData::kLevelCount) in
// the tall scroll view "mainscroll", one transparent button over each open pot, the coin and gem
// balances, and the overall leaderboard submission when the sum of best scores has grown. A new map
// is built each time it is shown (pushed by the title menu, or replacing the briefing or a results
// screen); leaving it pops it. It lays the pots out once, when it has come on screen.
#pragma once

#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/ui/Widget.h"

namespace engine {
class Sprite;
class ScrollView;
}  // namespace engine

class LevelScene : public engine::Layer {
  public:
    static constexpr int kPopUpZ = 10;
    static constexpr int kOverallLeaderboard = 61;
    static constexpr float kScrollSeconds = 1.0f;
    static constexpr float kFirstScrollSeconds = 0.1f;
    static constexpr float kPotAnimationFps = 15.f;
    static constexpr int kPotAnimationFrames = 5;

    // A new scene holding a new map; null when the map cannot be built.
    static engine::Scene* createScene();
    // Autoreleased; null when building fails (a missing or broken "LevelScene.csb").
    static LevelScene* create();
    // "LevelScene.csb" as a node tree; null after the log line "couldnt load csb".
    static engine::Node* createGameScene();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    void menuCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void moreCoinsCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void moreLivesCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void exitCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    // Scrolls back to the pot of the level to play.
    void currentCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    // A grey pot: it shakes and says which level opens it; no briefing.
    void lockedCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);
    // Submits total to the overall leaderboard and stores it as the count "overall_score".
    void overallLeaderboard(int total);

    // The percentage (0 top to 100 bottom) that brings a pot at height potY of content
    // contentHeight to a quarter of the view's height viewHeight, as far as the content allows.
    static float percentForPot(float potY, float contentHeight, float viewHeight);

    engine::Node* getRootNode() const { return root_; }
    engine::ScrollView* getScrollView() const { return scroll_; }

  protected:
    LevelScene() = default;

  private:
    void layOutPots();
    // Under a finished pot: a row "stars" of three, "star1" to "star3", the first `stars` full.
    static void showStars(engine::Sprite* pot, int stars);
    void scrollToPot(engine::Node* pot);
    void submitOverallScoreIfGrown();

    engine::Node* root_ = nullptr;          // a child of the layer
    engine::ScrollView* scroll_ = nullptr;  // in root_
    bool laidOut_ = false;
    int present_ = 0;  // the level to play, as laid out
};
