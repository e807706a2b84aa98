// The aim guide: dots evenly spaced along the path a shot would fly (as the board core traces it),
// up to the bubble it would hit or the top of the board, in the shooter's colour, and a faint
// ghost of the shooter bubble in the cell where it would snap. A node of the board node (board
// space), made and held by the board; it shows nothing until shown, and never changes the board.
#pragma once

#include <vector>

#include "engine/base/Types.h"
#include "engine/core/Node.h"
#include "game/BoardCore.h"

namespace engine {
class Sprite;
}

class AimGuide : public engine::Node {
  public:
    static constexpr float kDotSpacing = 60.f;  // board units between two dots along the path
    static constexpr uint8_t kGhostOpacity = 110;

    // Where the dots and the ghost go for a traced path.
    struct Plan {
        std::vector<engine::Vec2> dots;  // from the shooter outwards, the shooter itself left out
        bool hits = false;               // false: the shot would leave through the top
        engine::Vec2 cell;               // the snap cell, when it hits
    };
    // Dots every spacing units of the path's length, the first one spacing from its start.
    static Plan plan(const BoardCore::ShotPath& path, float spacing = kDotSpacing);

    static AimGuide* create();

    // Shows the plan of the path in the colour of the shooter's code (its picture for the ghost).
    void show(const BoardCore::ShotPath& path, int code);
    void hide();
    bool isShown() const { return isVisible(); }
    // What is shown (empty when hidden).
    const Plan& getPlan() const { return plan_; }
    engine::Sprite* getGhost() const { return ghost_; }
    // The dots on show, in path order.
    std::vector<engine::Sprite*> shownDots() const;

    // The colour a dot of the code takes: the base colour of that bubble's picture, white for
    // codes without one.
    static engine::Color3B colourOf(int code);

  protected:
    AimGuide() = default;
    bool init() override;

  private:
    Plan plan_;
    std::vector<engine::Sprite*> dots_;  // children, reused from one showing to the next
    engine::Sprite* ghost_ = nullptr;    // child
    int ghostCode_ = 0;
};
