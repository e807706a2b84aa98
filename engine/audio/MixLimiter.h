// Brings a mix of 16-bit samples back to full loudness without it ever going past the ceiling.
// The voices are mixed at 1 / headroom of their loudness, so their sum never saturates; process()
// multiplies by the headroom under a gain that drops at once to what the loudest sample of the
// buffer allows and recovers gradually. A plain value, kept by whoever mixes (the audio thread).
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

class MixLimiter {
  public:
    // releasePerSample: the share of the way back to full gain recovered at each sample.
    explicit MixLimiter(float headroom, float ceiling = 0.98f, float releasePerSample = 0.0002f);

    // In place; count samples (every channel's).
    void process(int16_t* samples, size_t count);
    float getGain() const { return gain_; }
    // The largest magnitude written so far.
    int getLoudest() const { return loudest_; }

  private:
    float headroom_;
    float ceiling_;  // of full scale
    float release_;
    float gain_ = 1.f;
    int loudest_ = 0;
};

}  // namespace engine
