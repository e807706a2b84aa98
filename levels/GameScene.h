// The game scene of one level: a scene with physics (gravity (0, -980)) and tag 0 holding the
// board layer (BubbleMain, tag 1) and the HUD layer (GameHUD, tag 2), board first, both at z 0.
// The builder hands the HUD its board and the board what it asks of the world around it (the
// level's record, whether the player can buy a continue); nothing looks the other up by tag.
#pragma once

class BubbleMain;
class GameHUD;
class LevelData;

namespace engine {
class Node;
class Scene;
}  // namespace engine

class GameScene {
  public:
    static constexpr int kSceneTag = 0;
    static constexpr int kBoardTag = 1;
    static constexpr int kHudTag = 2;

    // Dispatches BubbleMain::kGameStartEvent first, before the game draws any random number.
    // A board or HUD that cannot be built is left out with a log line; the scene is returned.
    static engine::Scene* createSceneWithLevelData(LevelData* levelData);

    // The board and the HUD of a game scene (null for any other node, or when left out).
    static BubbleMain* boardOf(engine::Node* scene);
    static GameHUD* hudOf(engine::Node* scene);
    // The same for the running scene; null outside a game.
    static BubbleMain* runningBoard();
    static GameHUD* runningHud();
};
