// Tula, the cook who cheers the player on: her pictures in three moods and the skeleton files that
// name them ("tula.json", "levelinfotula.json" with their atlases). A cook picture is 420 x 600,
// feet at the bottom centre.
#pragma once

#include <cairo.h>

namespace artgen {

constexpr int kCookWidth = 420;
constexpr int kCookHeight = 600;

enum class CookMood { Wave, Hurray, Sad };

// Draws the cook in the 420 x 600 box at the current transform.
void paintCook(cairo_t* cr, CookMood mood);

}  // namespace artgen
