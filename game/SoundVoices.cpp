/*
 * Limits overlapping starts by keeping recent times oldest first; expired or future ones leave
 * from the front.
 */
#include "game/SoundVoices.h"

bool SoundVoices::mayStart(double now) {
    while (!starts_.empty() && (now - starts_.front() >= window_ || now < starts_.front()))
        starts_.pop_front();
    if (static_cast<int>(starts_.size()) >= voices_) return false;
    starts_.push_back(now);
    return true;
}
