// The bubble pictures: the ten colours (each with its own symbol, so that players who cannot tell
// two hues apart can still tell the bubbles apart), rainbow, bomb, electric, and the fruit bubbles.
// Every board picture is 94 x 94: the board takes its radius, 47, from the picture's width.
#pragma once

#include <cairo.h>

#include "tools/artgen/Paint.h"

namespace artgen {

constexpr int kBubbleSize = 94;
constexpr int kColourCount = 10;
constexpr int kFirstFruit = 21;
constexpr int kLastFruit = 30;

// The main colour of an ordinary code 1 to 10 (used by other pictures that show bubbles).
Rgba bubbleColour(int code);

// Draws the bubble of a colour code (1 to 13, 21 to 30) as a ball of radius r around (cx, cy).
void paintBubble(cairo_t* cr, double cx, double cy, double r, int code);

// The glassy light and shade laid over a ball: darker rim, reflected light below, highlight.
void paintGloss(cairo_t* cr, double cx, double cy, double r, double strength = 1.0);

// The fruit or vegetable alone, in a box of about 2 r around (cx, cy).
void paintFruit(cairo_t* cr, double cx, double cy, double r, int code);

}  // namespace artgen
