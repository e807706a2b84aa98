// The sound generator's building blocks: a mono float buffer at 22050 Hz, oscillators, envelopes,
// filters and a WAV writer. Everything is deterministic (noise comes from a fixed-seed generator),
// so the same sources always write the same files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundgen {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Samples in [-1, 1] (more while mixing; finish() brings them back).
class Buffer {
  public:
    explicit Buffer(double seconds);
    size_t size() const { return samples_.size(); }
    double seconds() const { return static_cast<double>(size()) / kRate; }
    float& operator[](size_t i) { return samples_[i]; }
    float operator[](size_t i) const { return samples_[i]; }
    // Adds `value` at sample i when i is inside the buffer.
    void add(long i, double value);
    // Scales the loudest sample to `peak` and rounds the edges off (no click at start or end).
    void finish(double peak = 0.85, bool fadeEdges = true);
    // Writes a RIFF/WAVE file (PCM, mono, 16-bit, 22050 Hz) at dir/name, making folders on the
    // way. The file's content is WAV whatever its name ends in.
    bool write(const std::string& dir, const std::string& name) const;

  private:
    std::vector<float> samples_;
};

class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // White noise in [-1, 1).
    double next();

  private:
    uint32_t state_;
};

// Second-order filter (the audio cookbook's forms), run one sample at a time.
class Biquad {
  public:
    static Biquad lowPass(double frequency, double q = 0.707);
    static Biquad highPass(double frequency, double q = 0.707);
    static Biquad bandPass(double frequency, double q);
    double run(double x);
    // Re-tunes a band pass without losing its state (for moving formants).
    void setBandPass(double frequency, double q);

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

double midiToHz(double note);
// Exponential decay from 1 at t = 0 with the given time to fall to 1/e.
double decay(double t, double timeConstant);
// A short attack, then exponential decay; 0 before t = 0.
double pluck(double t, double attack, double timeConstant);
// Band-limited enough for our low notes: a sum of the first harmonics.
double softSaw(double phase, int harmonics);
double triangle(double phase);

// Sound makers shared by the effects and the tune (at time `start` in seconds, into `out`).
void marimba(Buffer& out, double start, double note, double length, double gain);
void bell(Buffer& out, double start, double note, double length, double gain);
void popBlip(Buffer& out, double start, double fromHz, double toHz, double length, double gain);
void noiseBurst(Buffer& out, double start, double length, double lowHz, double highHz, double gain,
                uint32_t seed);

}  // namespace soundgen
