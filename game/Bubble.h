// The sprite of one bubble: its colour code, the bubbles touching it on the board (its links), the
// traversal mark of the board's searches, its pop effect and its switch to a falling body, and the
// snapping rule that places a shot next to it. Links are plain pointers, not ownership: the board
// owns its bubbles; while a bubble is on it, its links and mark are the board core's, read when
// asked, and a bubble on no board keeps links of its own.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Sprite.h"
#include "game/BoardCore.h"

namespace engine {
class Label;
}

class BubbleMain;

class Bubble : public engine::Sprite {
  public:
    // Colour codes: 1 to 10 ordinary colours, then the special kinds; fruits are above 20.
    static constexpr int kRainbow = BoardCore::kRainbow;
    static constexpr int kBomb = BoardCore::kBomb;
    static constexpr int kElectric = BoardCore::kElectric;
    static constexpr int kFruitAbove = BoardCore::kFruitAbove;

    // The cell of the six around hit (radius r) that a shot at shot snaps to, tried in the order
    // lower left, lower right, right, upper right, upper left, left: the nearest free one, the
    // later in order on a tie. When every free cell is farther than the lower-left cell
    // (which is taken), the nearest free cell still; when all six are taken, the nearest cell.
    // Cells outside the side walls of the default field never qualify while one inside does.
    static engine::Vec2 chooseNearCell(const engine::Vec2& hit, double r, const engine::Vec2& shot,
                                       const std::function<bool(const engine::Vec2&)>& occupied);

    // A bubble showing "%d.png" for the code; null when the picture cannot be loaded.
    static Bubble* createWithColor(int code);
    bool initWithColor(int code);

    int getBubbleColor() const { return color_; }
    bool isFruit() const { return BoardCore::isFruit(color_); }
    // Codes 1 to 13 only; any other code leaves the bubble as it is.
    void changeBubbleColor(int code);

    // A bubble on a board has the links and the mark its board's core gives it, read when asked
    // (never a copy that could drift); the changes below then leave it as it is, with a log
    // line. A bubble on no board keeps its own.
    std::vector<Bubble*> getLinkedBubbles() const;
    bool isLinkedTo(const Bubble* other) const;
    // No bubble is listed twice.
    void addToLinkedBubbles(Bubble* other);
    void removeFromLinkedBubbles(Bubble* other);
    // Takes this bubble out of the lists of the bubbles it links to; its own list is unchanged.
    void removeFromAllLinkedBubbles();
    void clearLinkedBubbles();

    bool isTranversed() const;
    void setTranversed(bool traversed);

    // Pop: after delay seconds startParticleEffect, 0.5 s later endParticleEffect.
    void matched(float delay);
    void startParticleEffect();
    // Hides the bubble: its pop is over.
    void endParticleEffect();
    bool isPopped() const { return popped_; }

    // Part of its speed a falling bubble keeps at each bounce (against a wall or a pot: their
    // own restitution is 1), so a fall comes to rest instead of bouncing on for minutes.
    static constexpr float kFallBounce = 0.45f;

    // Starts the fall: at once for codes up to 20; a fruit first shows "100" and grows for 1 s,
    // then shrinks back to its size on the board as it falls, so it fits a pot.
    void unLinked();
    // The falling body: a dynamic circle with an endless turn and a random first velocity.
    void addPhysics();
    // Seconds of play the bubble has been falling, as the board counts them (not while paused).
    float getFallSeconds() const { return fallSeconds_; }
    void addFallSeconds(float seconds) { fallSeconds_ += seconds; }
    // From now on the falling bubble passes through everything (its shape collides with nothing
    // and reports no touch) and drops on out of the field, at no less than the given speed down.
    void letGo(float downSpeed);
    bool isLetGo() const { return letGo_; }
    // The pot (1 to 5) the bubble went into, 0 while it has gone into none.
    int getPot() const { return pot_; }
    void setPot(int pot) { pot_ = pot; }

    // Called on the bubble a shot hit: moves the shot to the cell that chooseNearCell picks,
    // asking the board it hangs on which cells are taken, and adds the shot to this bubble's links.
    void setInNearPosition(Bubble* shot);

    engine::Label* getScoreLabel() const { return label_; }

  protected:
    Bubble() = default;
    ~Bubble() override;

  private:
    // The board whose core holds this bubble; null for a bubble on no board.
    const BubbleMain* board() const;
    // True (with a log line naming what) when the bubble is on a board, whose core's links and
    // mark it shows.
    bool refusedOnBoard(const char* what) const;

    int color_ = 0;
    std::vector<Bubble*> links_;
    bool traversed_ = false;
    bool popped_ = false;
    bool letGo_ = false;
    int pot_ = 0;
    float fallSeconds_ = 0;
    engine::Label* label_ = nullptr;  // a child: the node tree holds it
    // The body the bubble will fall with, made with the bubble, so that the frame a whole board
    // drops in only puts bodies into the world.
    engine::RefPtr<engine::PhysicsBody> fallBody_;
    engine::PhysicsBody* makeFallBody() const;
};
