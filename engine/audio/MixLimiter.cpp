/*
 * Scans a buffer for its peak, derives the largest gain that keeps that peak within the ceiling,
 * then scales the samples while the gain creeps back up towards it.
 */
#include "engine/audio/MixLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

MixLimiter::MixLimiter(float headroom, float ceiling, float releasePerSample)
    : headroom_(headroom), ceiling_(ceiling), release_(releasePerSample) {}

void MixLimiter::process(int16_t* samples, size_t count) {
    int peak = 0;
    for (size_t i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    const float limit = ceiling_ * 32767.f;
    // With headroom 4, ceiling 0.98 and a peak of 16000, loudest is 64000 against a limit near
    // 32112, so allowed is about 0.50.
    const float loudest = static_cast<float>(peak) * headroom_;
    // The gain no sample of this buffer may exceed.
    const float allowed = loudest > limit ? limit / loudest : 1.f;
    if (allowed < gain_) gain_ = allowed;
    for (size_t i = 0; i < count; ++i) {
        // From gain 0.5 with release 0.0002 the next sample gets 0.5001, unless allowed is lower.
        gain_ = std::min(allowed, gain_ + (1.f - gain_) * release_);
        const float out = static_cast<float>(samples[i]) * headroom_ * gain_;
        const int value = static_cast<int>(std::lround(std::clamp(out, -limit, limit)));
        loudest_ = std::max(loudest_, std::abs(value));
        samples[i] = static_cast<int16_t>(value);
    }
}

}  // namespace engine
