/*
 * Builds sounds by adding one on top of another into a sample buffer, then scales the mix and
 * stores it as 16-bit audio. Each instrument turns its start time into a sample index, multiplies
 * an envelope by an oscillator or by filtered noise, and passes the product to Buffer::add, so
 * sounds may overlap. finish() belongs after the mixing, because its scale depends on the loudest
 * sample, and write() clips what still lies outside [-1, 1]. Buffer, Noise and Biquad carry state
 * from call to call; the envelopes and oscillators depend on their arguments alone.
 */
#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace soundgen {

// Samples start at zero, so makers can add to them straight away; a negative length gives an empty
// buffer.
Buffer::Buffer(double seconds) : samples_(static_cast<size_t>(std::max(0.0, seconds) * kRate)) {}

// Samples outside the buffer are dropped, so a note may ring past the end: the last bell of
// makeLogoJingle would run to about 3.93 s in a 3.4 s buffer.
void Buffer::add(long i, double value) {
    if (i >= 0 && static_cast<size_t>(i) < samples_.size())
        samples_[i] += static_cast<float>(value);
}

void Buffer::finish(double peak, bool fadeEdges) {
    float loudest = 0;
    for (float s : samples_) loudest = std::max(loudest, std::fabs(s));
    // A silent buffer is left alone, which avoids dividing by zero.
    if (loudest > 0) {
        float scale = static_cast<float>(peak / loudest);
        for (float& s : samples_) s *= scale;
    }
    if (!fadeEdges) return;
    // At most a quarter of the buffer is ramped at each end, so the two ramps never overlap in a
    // very short sound.
    size_t ramp = std::min<size_t>(samples_.size() / 4, kRate / 200);  // 5 ms
    for (size_t i = 0; i < ramp; ++i) {
        float k = static_cast<float>(i) / static_cast<float>(ramp);
        samples_[i] *= k;
        samples_[samples_.size() - 1 - i] *= k;
    }
}

static void put16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

static void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

bool Buffer::write(const std::string& dir, const std::string& name) const {
    // Two bytes per sample: half a second is 11025 samples, 22050 data bytes, and a RIFF size of
    // 22086, which leaves out the first 8 of the 44 header bytes.
    const uint32_t dataBytes = static_cast<uint32_t>(samples_.size() * 2);
    std::string bytes;
    bytes.reserve(44 + dataBytes);
    bytes += "RIFF";
    put32(bytes, 36 + dataBytes);
    bytes += "WAVEfmt ";
    put32(bytes, 16);
    put16(bytes, 1);  // PCM
    put16(bytes, 1);  // mono
    put32(bytes, kRate);
    put32(bytes, kRate * 2);
    put16(bytes, 2);
    put16(bytes, 16);
    bytes += "data";
    put32(bytes, dataBytes);
    for (float s : samples_) {
        // Clamping comes before the conversion, since a louder sample would wrap round to the
        // opposite sign in 16 bits.
        long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }
    std::filesystem::path path = std::filesystem::path(dir) / name;
    std::error_code ec;
    // An error here is not reported by itself; without the folder the file cannot be opened, and
    // the check below returns false.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so the check after it also catches a failed flush.
    file.close();
    if (!file) {
        std::fprintf(stderr, "soundgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// A xorshift step; zero would stay zero for good, hence the constructor's replacement of seed 0.
// The top 24 bits are scaled by 2/2^24, so 0 gives -1 and the largest value falls just short of 1.
double Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ >> 8) * (2.0 / 16777216.0) - 1.0;
}

// The coefficients are divided by a0 here so that run() needs no division. The frequency must stay
// below half of kRate, 11025 Hz, or alpha is no longer positive and the filter is not stable.
Biquad Biquad::lowPass(double frequency, double q) {
    Biquad f;
    double w = 2 * kPi * frequency / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    f.b0_ = (1 - c) / 2 / a0;
    f.b1_ = (1 - c) / a0;
    f.b2_ = (1 - c) / 2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::highPass(double frequency, double q) {
    Biquad f;
    double w = 2 * kPi * frequency / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    f.b0_ = (1 + c) / 2 / a0;
    f.b1_ = -(1 + c) / a0;
    f.b2_ = (1 + c) / 2 / a0;
    f.a1_ = -2 * c / a0;
    f.a2_ = (1 - alpha) / a0;
    return f;
}

Biquad Biquad::bandPass(double frequency, double q) {
    Biquad f;
    f.setBandPass(frequency, q);
    return f;
}

// Writes the coefficients but not the past samples, so a running filter can move. The gain is 1 at
// the centre frequency.
void Biquad::setBandPass(double frequency, double q) {
    double w = 2 * kPi * frequency / kRate, alpha = std::sin(w) / (2 * q), c = std::cos(w);
    double a0 = 1 + alpha;
    b0_ = alpha / a0;
    b1_ = 0;
    b2_ = -alpha / a0;
    a1_ = -2 * c / a0;
    a2_ = (1 - alpha) / a0;
}

double Biquad::run(double x) {
    double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older value is moved first; the other order would lose it.
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double midiToHz(double note) {
    // Note 69 is 440 Hz and 12 notes double it, so 81 gives 880 Hz; fractions of a note work too.
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

double decay(double t, double timeConstant) {
    return t < 0 ? 0 : std::exp(-t / timeConstant);
}

double pluck(double t, double attack, double timeConstant) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return decay(t - attack, timeConstant);
}

// Phase counts cycles, not radians. The full series would peak at about 1.57, which 0.55 brings to
// about 0.86.
double softSaw(double phase, int harmonics) {
    double sum = 0;
    for (int k = 1; k <= harmonics; ++k) sum += std::sin(2 * kPi * k * phase) / k;
    return sum * 0.55;
}

double triangle(double phase) {
    double p = phase - std::floor(phase);
    return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
}

void marimba(Buffer& out, double start, double note, double length, double gain) {
    double f = midiToHz(note);
    long first = std::lround(start * kRate), count = std::lround((length + 0.6) * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The note is damped from `length` on, and the extra 0.6 s in `count` lets that fade die
        // out.
        double env = pluck(t, 0.003, 0.22) * (t > length ? decay(t - length, 0.05) : 1.0);
        double v = std::sin(2 * kPi * f * t) +
                   0.25 * std::sin(2 * kPi * 4 * f * t) * decay(t, 0.03) +
                   0.1 * std::sin(2 * kPi * 2 * f * t) * decay(t, 0.1);
        out.add(first + i, gain * env * v);
    }
}

void bell(Buffer& out, double start, double note, double length, double gain) {
    double f = midiToHz(note);
    // Each row holds a frequency ratio, a level and a share of the decay time. With a length of
    // 1.2 s the lowest partial has a time constant of 0.6 s, the highest 0.09 s.
    const double partials[][3] = {
        {1, 1.0, 1.0}, {2.01, 0.5, 0.6}, {3.02, 0.3, 0.35}, {4.17, 0.2, 0.25}, {5.43, 0.12, 0.15}};
    long first = std::lround(start * kRate), count = std::lround(length * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate, v = 0;
        for (const auto& p : partials)
            v += p[1] * std::sin(2 * kPi * f * p[0] * t) * decay(t, 0.5 * p[2] * length);
        // The 10 s time constant makes pluck() little more than a 2 ms attack here; the partials
        // do the fading.
        out.add(first + i, gain * pluck(t, 0.002, 10) * v * 0.5);
    }
}

void popBlip(Buffer& out, double start, double fromHz, double toHz, double length, double gain) {
    long first = std::lround(start * kRate), count = std::lround(length * kRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate, k = t / length;
        // Pitch moves by equal ratios, so 420 to 1300 Hz passes 739 Hz halfway. Both ends must be
        // above zero.
        double f = fromHz * std::pow(toHz / fromHz, k);
        // Summing the phase keeps the wave continuous while the frequency changes.
        phase += f / kRate;
        double env = pluck(t, 0.002, length * 0.3);
        out.add(first + i, gain * env * std::sin(2 * kPi * phase));
    }
}

void noiseBurst(Buffer& out, double start, double length, double lowHz, double highHz, double gain,
                uint32_t seed) {
    Noise noise(seed);
    // The upper limit tunes the low pass and the lower limit the high pass; what remains is the
    // band between them.
    Biquad low = Biquad::lowPass(highHz), high = Biquad::highPass(lowHz);
    long first = std::lround(start * kRate), count = std::lround(length * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = pluck(t, 0.004, length * 0.3);
        out.add(first + i, gain * env * high.run(low.run(noise.next())));
    }
}

}  // namespace soundgen
