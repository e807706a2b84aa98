// One thing that happened on the board, as the board core reports it: the owner reads the core's
// list after each step (BoardCore::takeEvents) and turns each event into sprites, sounds, scores
// and calls of its observers, in the order given. Plain data; ids name board bubbles of the core,
// tokens the bubbles of the shooter and preview.
#pragma once

#include "engine/base/Types.h"

struct BoardEvent {
    enum class Kind {
        Snap,           // token: the shot joined the board as bubble id at its cell
        Pop,            // value: the size of the group popping (its members follow as PopMember)
        PopMember,      // id, value: its place k in the group (its pop starts k delay steps later)
        Score,          // value: points
        Fall,           // id (or kShot, with token, for the shot itself), cause: why it falls
        ShotPop,        // token: the spent power-up shot pops where it is
        ElectricPop,    // id: an electric bubble goes off (it pops, and falls with its rows)
        Spark,          // at: a spark in board space
        Recolor,        // id (or token), value: the new code
        Lost,           // token: the shot left the top of the board
        Make,           // token, value: code; place: where the new shooter or preview stands
        MoveToShooter,  // token: the preview moves to the shooter's place
        Load,           // token: the shooter, other: the preview (0 when none or the same)
        Swap,           // token: the shooter, other: the preview, codes exchanged
        Scroll,         // value: rows, up when positive (only for moves of at least one row)
        Tick,           // value: the seconds left on the clock of a timed game
    };
    // Where Make puts a new bubble.
    enum class Place { Shooter, ShooterHigh, Preview };
    // Why a bubble falls: cut off from the anchors, blasted by a bomb, or struck by lightning.
    enum class Cause { Dropped, Blasted, Electrified };

    Kind kind;
    int id = -1;
    int token = 0;
    int other = 0;
    int value = 0;
    Place place = Place::Shooter;
    Cause cause = Cause::Dropped;
    engine::Vec2 at;
};
