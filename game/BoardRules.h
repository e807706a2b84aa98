// The numbers of the board's rules in one place, each with its default, and the names of the
// power-ups. Plain data, copied into each board core; the game keeps the defaults, tests may
// change one number at a time.
#pragma once

// What a power-up button arms: the shooter turns into the rainbow or the bomb bubble.
enum class PowerUp { None = 0, Rainbow = 1, Bomb = 2 };

struct BoardRules {
    // The play field in board units (the design resolution).
    float fieldWidth = 1080.f;
    float fieldHeight = 1920.f;
    // A bubble's radius: side walls turn a shot at this distance, the top loses it beyond it.
    float bubbleRadius = 47.f;
    // Rise of a shot per frame: 1800 / the shot speed.
    float riseStep = 45.f;
    float shotSpeed = 40.f;
    // Rows of the grid lie 1.72 radii apart (not the square root of 3: the board files use it).
    double rowSpacing = 1.72;
    // Two bubbles link when their centres are at most this many half-widths apart.
    double linkReach = 2.75;

    // A group pops from this size; from bigGroup it is celebrated.
    int minGroup = 3;
    int bigGroup = 10;
    int popPoints = 10;           // each popped (or blasted) bubble
    int groupBonusPerMember = 5;  // once per group, times its size
    int fallPoints = 5;           // a falling bubble of an ordinary colour
    int specialFallPoints = 100;  // a falling bubble of any other code
    int lastOrdinaryColor = 10;   // codes up to this one are ordinary colours
    int fallExtraPoints = 10;     // a fall past the first fallExtraAfter visited bubbles
    int fallExtraAfter = 9;
    // Bomb and rainbow reach, in widths of the shot, from its centre.
    double powerUpReach = 3.5;
    float popDelayStep = 0.05f;  // seconds between the pops of a group's members
    float shotPopDelay = 0.2f;   // the pop of a spent power-up shot or an electric bubble

    // The end of a game.
    int clearBonus = 3000;    // divided by the shots used
    int shotLeftPoints = 15;  // each shot left on a cleared board

    // Scrolling: one row is 87.5 units; the first decision keeps 10 rows in view, later ones 15,
    // and the board scrolls back down when 7 rows or fewer show.
    float rowHeight = 87.5f;
    float scrollSeconds = 2.0f;
    int firstScrollKeepRows = 10;
    int scrollKeepRows = 15;
    int scrollBackRows = 7;

    // The continue: its price in coins and the shots it gives, once per game.
    int continuePrice = 5000;
    int continueShots = 5;
};
