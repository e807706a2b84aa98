// The board layer of a game: the bubbles hanging in the board node, the shooter and preview, the
// flight of a shot, snapping, linking, the two searches, popping and dropping, the pots and walls
// of the physics world, scrolling and the end-of-game test. Made by createSceneWithLevelData for
// one level and held by its scene with tag 1; `bubbles` and `baseBubbles` hold one reference per
// entry, every board bubble is a child of the board node, and the board core (getCore) mirrors
// them: shots fly along its traced path and position tests ask its grid. Main thread only.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "game/BoardCore.h"
#include "game/Bubble.h"
#include "game/Queue.h"
#include "levels/LevelData.h"
#include "online/VorlixScene.h"

namespace engine {
class Event;
class FiniteTimeAction;
class Label;
class PhysicsContact;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
namespace progression {
class Level;
}

class BubbleMain : public VorlixScene {
  public:
    // What the board reports as a game goes on, for hosts and tests that follow a game without
    // changing it. Every call comes on the main thread while the board works; none may change
    // the board.
    class Observer {
      public:
        virtual ~Observer() = default;
        // After every loading of the shooter; next is null when there is no separate preview.
        virtual void onLoad(Bubble* /*current*/, Bubble* /*next*/) {}
        virtual void onSwap(Bubble* /*current*/, Bubble* /*next*/) {}
        // touch in scene space; from is the shot's start in board space.
        virtual void onFire(Bubble* /*shot*/, const engine::Vec2& /*touch*/,
                            const engine::Vec2& /*from*/, float /*stepX*/) {}
        virtual void onSnap(Bubble* /*shot*/) {}
        virtual void onPop(int /*size*/) {}
        virtual void onFall(Bubble* /*bubble*/) {}
        virtual void onScore(int /*points*/) {}
        virtual void onLost(Bubble* /*shot*/) {}
        // A shot has been dealt with (snapped and resolved, or lost) and the shots counted.
        virtual void onResolved() {}
        // A scroll decision that moves the board: rows up when positive, down when negative.
        virtual void onScroll(int /*rows*/) {}
    };

    static constexpr int kBoardTag = 1;
    static constexpr int kHudTag = 2;
    static constexpr float kRowHeight = 87.5f;  // one row of scrolling
    static constexpr float kRiseStep = 45.f;    // rise of a shot per frame: 1800 / shotSpeed

    // A scene with physics (gravity (0, -980)) and tag 0 holding the board (tag 1) and the HUD
    // (tag 2).
    static engine::Scene* createSceneWithLevelData(LevelData* levelData);
    // Null when the initialisation fails.
    static BubbleMain* createWithLevelData(LevelData* levelData);
    bool initWithLevelData(LevelData* levelData);
    bool init() override;

    // Set-up.
    void initialize();
    void initializePositions(engine::Node* sceneNode);
    void initializePots();
    void initializePhysics();
    // The level's board scene file, or null after the line "couldnt load csb".
    engine::Node* createGameScene();
    void tutorial(float);

    // The shooter and preview.
    void createNewMoving();
    // For a code above 0: whether it is in colorsInPlay. For 0 or below: drops from colorsInPlay
    // every colour no board bubble has, and returns false.
    bool screenColors(int code);
    void addToMainNode();

    // The grid.
    void findLinkedBubbles(Bubble* bubble);
    void arrangeLinkedBubbles();
    void resetAllBubbles();
    void bubblesConnectedToBase();
    bool isBubbleAtPosition(const engine::Vec2& point) const;
    // The same-colour group of start in discovery order; start is in it only when reached back.
    engine::RefVector<Bubble> findMatchingBubbles(Bubble* start);
    void collapseMatchingBubbles();
    void clearHangingBubbles();
    void score(int kind, int code, int amount);

    // Shots, clock, scrolling and the end of a game.
    void onUpdate(float);
    void processTime();
    int checkHeight() const;
    // The scroll decision; the action to run on the board node before addToMainNode.
    engine::FiniteTimeAction* checkBubblesHeight();
    bool gameOver();
    void replay();
    void pauseGame();
    void resumeGame();

    // Power-ups and electric bubbles. actionBubble arms a power-up: kind 1 turns the shooter
    // bubble into the rainbow (11), kind 2 into the bomb (12); any other kind only sets
    // powerShoot. A shooter already shot (in flight or on the board) is never changed: the
    // power-up goes to the next bubble loaded. None of the three effects counts as a shot.
    void actionBubble(int kind);
    void powerUpRainbow(Bubble* hit);
    void powerUpBomb(Bubble* hit);
    void powerUpElectrify(Bubble* electric);
    virtual bool getPowerShoot() const { return powerShoot; }
    // Whether a power-up armed now reaches a shooter: the loaded one is not yet shot, or the
    // shot in flight is not the last, so another shooter will be loaded. False once the game
    // has ended.
    bool willLoadShooter() const;
    virtual void setPowerShoot(bool on) { powerShoot = on; }

    // The per-frame step and the touch handlers.
    void update(float delta) override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event);
    bool onContactBegin(engine::PhysicsContact& contact);

    // Read access for the HUD, hosts and tests.
    // The rules' view of the board: the bubbles of getBubbles with their codes, links and anchors.
    const BoardCore& getCore() const { return core_; }
    const engine::RefVector<Bubble>& getBubbles() const { return bubbles; }
    const engine::RefVector<Bubble>& getBaseBubbles() const { return baseBubbles; }
    const std::vector<int>& getColorsInPlay() const { return colorsInPlay; }
    Bubble* getCurrentBubble() const { return currentBubble.get(); }
    Bubble* getNextBubble() const { return nextBubble.get(); }
    engine::Node* getMainNode() const { return mainNode.get(); }
    engine::Sprite* getRotateSprite() const { return rotateSprite; }
    engine::Label* getMovesLabel() const { return movesLabel; }
    LevelData* getLevelData() const { return levelData.get(); }
    progression::Level* getLevelRecord() const { return levelRecord.get(); }
    bool isShootingNow() const { return isShooting; }
    bool getCanShoot() const { return canShoot; }
    bool isGameEnded() const { return gameEnded; }
    bool isTimeRanOut() const { return timeRanOut; }
    int getMovesLeft() const { return movesLeft; }
    int getShiftedRows() const { return shiftedRows; }
    int getTimeLeft() const { return timeLeft; }
    int getAttempt() const { return attempt; }
    float getStepX() const { return stepX; }
    float getBubbleRadius() const { return bubbleRadius; }
    float getShotSpeed() const { return shotSpeed; }
    // Ready for a touch to fire: loaded, not in flight, not waiting for a scroll, not ended.
    bool isReadyToShoot() const;

    // One observer at a time; null removes it. The board does not own it.
    void setObserver(Observer* observer) { observer_ = observer; }

  protected:
    BubbleMain() = default;
    ~BubbleMain() override;

  private:
    // A colour for a new bubble: from colorsInPlay, or from 1 to the level's colour count when
    // only fruit and electric bubbles are left; 0 when the level has no colours.
    int drawColor();
    Bubble* makeLoadedBubble(int code, const engine::Vec2& position);
    // Out of bubbles (at index, when the caller knows it) and out of baseBubbles.
    void takeOffBoard(Bubble* bubble, size_t index = static_cast<size_t>(-1));
    void runScrollThenHandOver();
    void resolveShot(Bubble* hit);
    // After a power-up or an electric hit: the next shooter (a fresh one when the loading left
    // the spent shot in it), then the scroll and the hand-over. The shots are not counted.
    void finishFreeShot();
    void addSpark(const engine::Vec2& boardPosition);
    void applyPendingPowerUp();
    void loseShot();
    // Bubbles of the board node that nothing shows any more: popped and hidden, lost shots,
    // and falling bubbles that left the playfield (below the screen, over its top edge, past a
    // wall). Their links are cleared and they leave the tree, their bodies the world.
    void removeSpentBubbles(float);
    void addScore(int points);
    void releaseAllLinks();
    // The core of the bubbles laid out, in list order, with the anchors.
    void buildCore();
    // The core's id of a board bubble; kNone for any other bubble.
    BoardCore::Id idOf(const Bubble* bubble) const;
    void putOnBoard(Bubble* bubble);
    // The cell beside hit where shot snaps: the same the traced flight predicted.
    engine::Vec2 snapCellBeside(Bubble* hit, Bubble* shot) const;
    // Traces the shot's flight from `from` with the current stepX.
    void startFlight(const engine::Vec2& from);

    BoardCore core_;
    std::vector<Bubble*> spriteOf_;  // by core id; `bubbles` holds the references
    std::unordered_map<const Bubble*, BoardCore::Id> ids_;
    // The flight of the shot in the air, stepped one point per frame.
    BoardCore::ShotPath flight_;
    size_t flightFrame_ = 0;
    size_t nextBounce_ = 0;
    uint64_t flightRevision_ = 0;

    Observer* observer_ = nullptr;

    engine::RefPtr<Bubble> currentBubble;
    engine::RefPtr<Bubble> nextBubble;
    bool shooterFired = false;  // the bubble in currentBubble has been shot
    bool isShooting = false;
    bool canShoot = true;
    bool gameEnded = false;
    bool timeRanOut = false;
    engine::RefPtr<engine::Node> mainNode;
    int shiftedRows = 0;
    bool scrollDecided = false;
    int movesLeft = 0;
    engine::RefPtr<progression::Level> levelRecord;
    engine::Sprite* rotateSprite = nullptr;  // children of the layer
    engine::Label* movesLabel = nullptr;
    engine::RefVector<Bubble> bubbles;
    engine::RefVector<Bubble> baseBubbles;
    std::vector<int> colorsInPlay;
    float lastTick = 0;
    int timeLeft = 0;
    float stepX = 0;
    float bubbleRadius = 47.0f;
    float shotSpeed = 40.0f;
    engine::RefPtr<LevelData> levelData;
    int attempt = 1;
    bool powerShoot = false;
    int pendingPowerUp = 0;  // code for the next loaded shooter, armed while none could take it
};
