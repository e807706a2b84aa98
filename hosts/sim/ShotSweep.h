// The bot's shot trials on one board core: each candidate aim flown and its snap counted with the
// core's own rules, and for the expert's look-ahead the best next shot on the board a first shot
// leaves (tried on a copy). It never changes the board it is given.
#pragma once

#include <utility>
#include <vector>

#include "engine/base/Types.h"
#include "game/BoardCore.h"
#include "hosts/sim/PlayerModel.h"

namespace sim {

class ShotSweep {
  public:
    // The x step a candidate aim's tap gives; fires is false where the tap fires no shot.
    struct AimStep {
        bool fires = false;
        float stepX = 0.f;
    };
    // One step per candidate aim of PlayerModel, from -kWidestAim up by kAimStep.
    using AimSteps = std::vector<AimStep>;
    // The steps of a board without a screen: each aim's slope as the x step, every aim firing.
    static AimSteps directSteps(const BoardCore& core);
    // The x per unit of rise of an aim (the candidate aims' slopes are worked out once).
    static double slopeOf(double degrees);

    // Shots from `from` (board space), each `shotWidth` by `shotHeight`, on core as it stands.
    // core and steps must outlive the sweep.
    ShotSweep(const BoardCore& core, const engine::Vec2& from, const AimSteps& steps,
              float shotWidth = 94.f, float shotHeight = 94.f);

    // What a shot of `colour` at the aim would do.
    Trial trial(double degrees, int colour);
    // The best shot (by PlayerModel::value) of each colour the player may hold after a shot of
    // `colour` at the aim, on the board that shot leaves: `held` (the preview, which then loads),
    // or, when the shot takes the last bubble of that colour off the board, each colour left (the
    // shooter is drawn again from them, each as likely). Empty when the shot clears the board.
    std::vector<Trial> bestNext(double degrees, int colour, int held);
    // The best shot of `colour` on the board as it stands, the first aim on a tie; a lost shot
    // when no aim hits.
    Trial bestShot(int colour);

  private:
    // The aim's index into the steps; -1 when it is not a candidate aim.
    long aimIndex(double degrees) const;
    const BoardCore::ShotEnd* endAt(long aim);
    // The bubbles an electric bubble takes when it goes off.
    int electrified(BoardCore::Id electric);

    const BoardCore& core_;
    engine::Vec2 from_;
    const AimSteps& steps_;
    float shotWidth_, shotHeight_;
    // The flight of each aim, flown once.
    std::vector<BoardCore::ShotEnd> ends_;
    std::vector<char> flown_;
    // Many aims end in the same cell: each cell and colour is counted once. Neighbouring aims
    // mostly end in the same cell, so the search starts from the latest.
    struct Tried {
        engine::Vec2 cell;
        int colour;
        Trial trial;
    };
    std::vector<Tried> tried_;
    std::vector<std::pair<BoardCore::Id, int>> electrified_;
};

}  // namespace sim
