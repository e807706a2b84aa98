// How many starts of one sound the board lets through at once: at most a few voices within a
// short window of game time, so a blast or a heap of falling bubbles plays a handful of pops, not
// dozens over each other. A plain value the board keeps per sound; times are game seconds.
#pragma once

#include <deque>

class SoundVoices {
  public:
    SoundVoices(int voices, double windowSeconds) : voices_(voices), window_(windowSeconds) {}

    // Whether a start at game time now may play; when it may, it counts as one of the voices.
    bool mayStart(double now);

  private:
    int voices_;
    double window_;
    std::deque<double> starts_;
};
