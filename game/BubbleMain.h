// The board layer of a game, the scene of the board: the bubbles' sprites in the board node, the
// shooter and preview, the pots and walls of the physics world, sounds and touches. The rules live
// in its board core (getCore), whose events it turns into sprites, actions, sounds, falling bodies
// and calls of its observer; the HUD, its listener, hears scores, celebrations and the end of a
// game. Made by the game scene's builder (levels/GameScene) for one level, held with tag 1;
// `bubbles` and `baseBubbles` hold one reference per entry, in the core's order. Main thread only.
// Split by phase: BubbleMain.cpp (shots, flight, the end, the named interface), BubbleMainSetup.cpp
// (the scene, the level's board), BubbleMainView.cpp (the core's events shown), BubbleMainInput.cpp
// (touches, the aim guide, contacts).
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/base/Types.h"
#include "engine/sprites/Animation.h"
#include "game/BoardCore.h"
#include "game/Bubble.h"
#include "game/LevelData.h"
#include "game/SoundVoices.h"
#include "online/VorlixScene.h"

namespace engine {
class Event;
class FiniteTimeAction;
class Label;
class PhysicsContact;
class PhysicsShape;
class Scene;
class Sprite;
class Touch;
}  // namespace engine
namespace progression {
class Level;
}

class AimGuide;

class BubbleMain : public VorlixScene {
  public:
    // A falling bubble is let go after this long (it passes through everything from then on).
    static constexpr float kSettleSeconds = 3.0f;
    // The speed down a bubble let go falls at, at least (scene units a second).
    static constexpr float kLetGoSpeed = 600.f;
    // Touches slower than this (scene units a second, the two bodies' speeds apart) are silent.
    static constexpr float kQuietTouchSpeed = 250.f;
    // At most this many contact sounds of one kind start within the window.
    static constexpr int kContactVoices = 3;
    static constexpr double kContactVoiceSeconds = 0.15;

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
        // A falling bubble has left the board's node: into pot 1 to 5, or out of the field (0).
        virtual void onGone(Bubble* /*bubble*/, int /*pot*/) {}
        virtual void onScore(int /*points*/) {}
        virtual void onLost(Bubble* /*shot*/) {}
        // A shot has been dealt with (snapped and resolved, or lost) and the shots counted.
        virtual void onResolved() {}
        // A scroll decision that moves the board: rows up when positive, down when negative.
        virtual void onScroll(int /*rows*/) {}
    };

    // What the board tells the HUD over it, handed by the game scene's builder (setListener).
    // Every call comes on the main thread while the board works.
    class Listener {
      public:
        // How a game ended. A win's record and its coins are the listener's to commit.
        struct End {
            BoardCore::End result = BoardCore::End::None;
            progression::Level* levelRecord = nullptr;
            int levelId = 0;
            // A win's power-ups that were taken from the ledger and never shot.
            std::vector<PowerUp> unfiredPowerUps;
        };
        virtual ~Listener() = default;
        // The points of one shot (or of the end bonus), once the shot is resolved.
        virtual void onShotScore(int points) = 0;
        // A big group popped.
        virtual void onCelebrate() = 0;
        virtual void onEnd(const End& end) = 0;
        // A level that could not be read and is not played, told on the first frame.
        virtual void onUnplayable() = 0;
        // The tutorial's overlay of the level, laid over the board; null when there is none.
        virtual engine::Node* showTutorial(int level) = 0;
        // What goalLeft() counts may have changed: bubbles left the board, a falling fruit
        // reached a pot or left the field.
        virtual void onGoalChanged() {}
    };

    static constexpr float kRowHeight = BoardRules{}.rowHeight;  // one row of scrolling
    static constexpr float kRiseStep = BoardRules{}.riseStep;    // rise of a shot per frame

    // The custom event the game scene's builder dispatches first thing, before the game draws any
    // random number; its user data is the LevelData. A host that records games seeds there.
    static constexpr const char* kGameStartEvent = "gameStart";

    // Null when the initialisation fails. The game scene's builder (levels/GameScene) makes the
    // board with the level's record, which the board starts, scores and ends (null: none kept).
    static BubbleMain* createWithLevelData(LevelData* levelData,
                                           progression::Level* levelRecord = nullptr);
    bool initWithLevelData(LevelData* levelData, progression::Level* levelRecord = nullptr);
    using VorlixScene::init;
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
    // For a code above 0: whether it is in the colours in play. For 0 or below: drops from them
    // every colour no board bubble has, and returns false.
    bool screenColors(int code);
    void addToMainNode();

    // The grid.
    void findLinkedBubbles(Bubble* bubble);
    void arrangeLinkedBubbles();
    // Clears the core's search marks, which the bubbles show.
    void resetAllBubbles();
    void bubblesConnectedToBase();
    bool isBubbleAtPosition(const engine::Vec2& point) const;
    // What a board bubble shows of the core: whether the board holds it (in the core now), its
    // links as sprites (in the core's order) and its search mark. Bubble asks these.
    bool holds(const Bubble* bubble) const;
    std::vector<Bubble*> linkedBubblesOf(const Bubble* bubble) const;
    bool isMarked(const Bubble* bubble) const;
    // The same-colour group of start in discovery order; start is in it only when reached back.
    engine::RefVector<Bubble> findMatchingBubbles(Bubble* start);
    void collapseMatchingBubbles();
    void clearHangingBubbles();
    // Adds to the board's score and tells the HUD at once: kind kPopScore adds amount (-1: the
    // points of one popped bubble), any other kind (kFallScore) the points of a fall of code.
    static constexpr int kPopScore = 1;
    static constexpr int kFallScore = 2;
    void score(int kind, int code, int amount);

    // Shots, clock, scrolling and the end of a game.
    // The shots-left label: the count, red and pulsing from 5 down. Shown as the board's events
    // are read, so it never shows an old count.
    void showMovesLeft();
    // The game time (pauses left out) to the core's clock; each of its ticks goes out as the
    // custom event "tick" with the seconds left (an int*) as user data.
    void processTime();
    int checkHeight() const;
    // The scroll decision; the action to run on the board node before addToMainNode.
    engine::FiniteTimeAction* checkBubblesHeight();
    bool gameOver();
    void replay();
    // The player leaves before the end: the attempt ends as not completed and no more shots
    // are taken; the scene is about to go. Nothing happens once the game has ended.
    void leaveLevel();
    // The game stands still while paused: the board's per-frame step, timers and actions, its
    // touches, the physics world and the clock (no "tick"); resuming goes on where it stopped.
    void pauseGame();
    void resumeGame();
    bool isGamePaused() const { return isPaused(); }

    // Power-ups and electric bubbles. actionBubble arms a power-up: the rainbow turns the shooter
    // bubble into the rainbow (11), the bomb into the bomb (12); None only sets powerShoot. A
    // shooter already shot (in flight or on the board) is never changed: the power-up goes to
    // the next bubble loaded. None of the three effects counts as a shot.
    void actionBubble(PowerUp power);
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
    // What the level asks the player to clear and how much of it is left: on a fruit level the
    // fruits still on the board or falling towards the pots (a fruit counts as collected once it
    // reaches a pot, or leaves the field), on any other level the bubbles on the board.
    bool isFruitGoal() const;
    int goalLeft() const;
    const engine::RefVector<Bubble>& getBaseBubbles() const { return baseBubbles; }
    const std::vector<int>& getColorsInPlay() const { return core_.colorsInPlay(); }
    Bubble* getCurrentBubble() const { return currentBubble.get(); }
    Bubble* getNextBubble() const { return nextBubble.get(); }
    engine::Node* getMainNode() const { return mainNode.get(); }
    engine::Sprite* getRotateSprite() const { return rotateSprite; }
    engine::Label* getMovesLabel() const { return movesLabel; }
    LevelData* getLevelData() const { return levelData.get(); }
    progression::Level* getLevelRecord() const { return levelRecord.get(); }
    bool isShootingNow() const { return core_.isShooting(); }
    bool getCanShoot() const { return canShoot; }
    // Also true for a level the player left, and for one that is not played (its file or board
    // could not be read).
    bool isGameEnded() const { return core_.gameEnded() || left_ || unplayable_; }
    bool isUnplayable() const { return unplayable_; }
    bool isTimeRanOut() const { return core_.timeUp(); }
    int getMovesLeft() const { return core_.movesLeft(); }
    int getShiftedRows() const { return core_.shiftedRows(); }
    int getTimeLeft() const { return core_.timeLeft(); }
    int getAttempt() const { return core_.attempt(); }
    float getStepX() const { return stepX; }
    float getBubbleRadius() const { return bubbleRadius; }
    // Ready for a touch to fire: loaded, not in flight, not waiting for a scroll, not ended.
    bool isReadyToShoot() const;
    // The x step a touch at location (scene space) would fire with; false where a touch does not
    // fire (the swap controls, the bottom strip, at or below the shooter's height, no shooter).
    bool aimStep(const engine::Vec2& location, float* step) const;
    // The dotted path and ghost shown while a touch that would fire is held; null before set-up.
    const AimGuide* getAimGuide() const { return aimGuide_; }

    // One observer at a time; null removes it. The board does not own it.
    void setObserver(Observer* observer) { observer_ = observer; }
    // The HUD that hears the board; null removes it. The board does not own it. Without one the
    // board ends a won attempt itself.
    void setListener(Listener* listener) { listener_ = listener; }
    // Whether the player can pay for five more shots now; without a check the lost game ends.
    void setContinueCheck(std::function<bool()> canBuyContinue) {
        canBuyContinue_ = std::move(canBuyContinue);
    }
    // Gives a board bubble, the shooter or the preview another code, in the sprite and the core.
    void setBubbleCode(Bubble* bubble, int code);

  protected:
    BubbleMain() = default;
    ~BubbleMain() override;

  private:
    // Out of the core and unlinked at once; out of bubbles and baseBubbles when the events that
    // took it off are all read (dropLeavers).
    void takeOffBoard(Bubble* bubble);
    void dropLeavers();
    void resolveShot(Bubble* hit);
    void loseShot();
    void showLostShot(Bubble* shot);
    void addSpark(const engine::Vec2& boardPosition);
    // Bubbles of the board node that nothing shows any more: popped and hidden, lost shots,
    // and falling bubbles that left the playfield (below the screen, over its top edge, past a
    // wall). They leave the tree, their bodies the world. A bubble falling for kSettleSeconds
    // is let go first (it drops through everything), so no fall lasts much longer.
    void removeSpentBubbles(float dt);
    // A falling bubble went into pot n (its floor, or for a fruit any part of the pot): the
    // pot splashes, with the splash sound when the voices allow it.
    void splashPot(engine::Node* pot, Bubble* bubble);
    // The pot front picture (tag 10 n) that carries a shape; null for any other body.
    engine::Node* potOf(const engine::PhysicsShape* shape) const;
    void addScore(int points);
    // Game time less the time spent paused: what the clock of a timed game reads.
    double clockTime() const;
    bool isOnSwapControl(const engine::Vec2& location) const;
    bool isTutorialShown() const;
    // Takes the tutorial's overlay away, when it is shown.
    void closeTutorial();
    // Shows the guide for a touch at location, or hides it where that touch would not fire.
    void updateAimGuide(const engine::Vec2& location);
    // Tells the HUD the points of the shot (or of the end bonus) at once.
    void reportShotScore();
    // Whether a HUD took it (and with a win, its commit).
    bool announceEnd(BoardCore::End end);

    // The core of the bubbles laid out, in list order, with the anchors.
    void buildCore();
    void putOnBoard(Bubble* bubble);
    void mapSprite(BoardCore::Id id, Bubble* bubble);
    // The core's id of a board bubble; kNone for any other bubble.
    BoardCore::Id idOf(const Bubble* bubble) const;
    Bubble* spriteOf(BoardCore::Id id) const;
    Bubble* shotSprite(int token) const;
    // Reads the core's events in order and shows each one.
    void applyBoardEvents();
    void syncShooter();
    engine::Vec2 shooterPlace() const;
    void makeShotSprite(int token, int code, BoardEvent::Place place);
    engine::FiniteTimeAction* scrollAction(const BoardCore::Scroll& scroll) const;
    // No shot until the scroll has run, then the hand-over (when the move runs at all).
    void runScroll(const BoardCore::Scroll& scroll, bool thenHandOver);
    void runScrollThenHandOver();
    // Traces the shot's flight from `from` with the current stepX.
    void startFlight(const engine::Vec2& from);
    void finishFlight();
    // The loading, scroll and hand-over after a shot, counted or not.
    void finishResolvedShot(bool counted);
    void resolveFreeShot(Bubble* hit, void (BoardCore::*rule)(BoardCore::Id));

    BoardCore core_;
    AimGuide* aimGuide_ = nullptr;   // child of mainNode
    std::vector<Bubble*> spriteOf_;  // by core id; `bubbles` holds the references
    std::unordered_map<const Bubble*, BoardCore::Id> ids_;
    std::unordered_map<int, engine::RefPtr<Bubble>> shotSprites_;  // the shooter and preview
    size_t flightFrame_ = 0;
    size_t nextBounce_ = 0;
    uint64_t flightRevision_ = 0;
    int shotPoints_ = 0;  // points of the shot being resolved, for the HUD
    bool unplayable_ = false;
    bool unplayableTold_ = false;

    Observer* observer_ = nullptr;
    Listener* listener_ = nullptr;
    std::function<bool()> canBuyContinue_;
    engine::RefPtr<engine::Node> tutorialOverlay_;  // held by the HUD while shown
    // Contact pops and splashes: a few voices at once each.
    SoundVoices popVoices_{kContactVoices, kContactVoiceSeconds};
    SoundVoices splashVoices_{kContactVoices, kContactVoiceSeconds};

    engine::RefPtr<Bubble> currentBubble;
    engine::RefPtr<Bubble> nextBubble;
    bool canShoot = true;
    int shownMoves_ = -1;  // what the shots label shows; -1 before the first count
    engine::RefPtr<engine::Node> mainNode;
    engine::RefPtr<progression::Level> levelRecord;
    engine::Sprite* rotateSprite = nullptr;  // children of the layer
    engine::Label* movesLabel = nullptr;
    engine::RefVector<Bubble> bubbles;
    engine::RefVector<Bubble> baseBubbles;
    std::vector<Bubble*> leaving_;  // taken off the board, still in the two lists
    engine::RefPtr<engine::Animation> splashAnimation_;  // made at the first splash
    double pausedSeconds = 0;  // game time spent paused, which the clock does not count
    double pausedAt = 0;
    bool left_ = false;  // the player left the level before its end
    float stepX = 0;
    float bubbleRadius = 47.0f;
    float shotSpeed = 40.0f;
    engine::RefPtr<LevelData> levelData;
    bool powerShoot = false;
};
