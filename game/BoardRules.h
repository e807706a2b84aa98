// The numbers of the board's rules in one place, each with its default: the geometry of the grid
// and of the flight, the reaches of links and power-ups. Plain data, copied into each board core;
// the hosts keep the defaults, tests may change one number at a time.
#pragma once

struct BoardRules {
    // The play field in board units (the design resolution).
    float fieldWidth = 1080.f;
    float fieldHeight = 1920.f;
    // A bubble's radius: side walls turn a shot at this distance, the top loses it beyond it.
    float bubbleRadius = 47.f;
    // Rise of a shot per frame: 1800 / the shot speed of 40.
    float riseStep = 45.f;
    float shotSpeed = 40.f;
    // Rows of the grid lie 1.72 radii apart (not the square root of 3: the board files use it).
    double rowSpacing = 1.72;
    // Two bubbles link when their centres are at most this many half-widths apart.
    double linkReach = 2.75;
};
