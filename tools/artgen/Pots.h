// The cooking pots: the five pots of the board (a back picture drawn behind the falling bubbles and
// a front picture drawn before them), their splash frames, and the pots of the level map. A board
// pot picture is 240 x 180 and its walls stand where the pot's physics boxes are: 10 units in from
// the left edge and 95 units right of the centre, floor at the centre.
#pragma once

#include <cairo.h>

#include "tools/artgen/Paint.h"

namespace artgen {

constexpr int kPotWidth = 240;
constexpr int kPotHeight = 180;
constexpr int kPotCount = 5;

// Draws a whole pot (back, soup, front) in the 240 x 180 pot box at the current transform; for
// pictures that show a pot as scenery (poster, menu).
void paintWholePot(cairo_t* cr, int style);

}  // namespace artgen
