// The celebration voices: a buzzing source (the voice's pitch) through three resonances (the
// vowel's formants) that glide from one vowel to the next, with a little chime after each word.
#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {

namespace {

// Centre frequencies of the three resonances, in Hz.
struct Vowel {
    double f1, f2, f3;
};
const Vowel kA{800, 1250, 2600};
const Vowel kO{480, 880, 2500};
const Vowel kU{330, 720, 2300};
const Vowel kI{300, 2300, 3000};

// One point on a word's path. Keys must be listed in rising time.
struct Key {
    double time;   // seconds
    double pitch;  // Hz
    Vowel vowel;
    double loudness;
};

// Linear glide between keys; holds the last key after the end.
Key at(const std::vector<Key>& keys, double t) {
    // The list must not be empty. Times before the first key get the first key unchanged.
    if (t <= keys.front().time) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const Key &a = keys[i - 1], &b = keys[i];
            // Here t is later than a.time and no later than b.time, so the divisor is above zero.
            // In makeWow, t = 0.17 lies halfway between 0.06 and 0.28, giving a pitch of 310 Hz
            // and an f1 of 565 Hz.
            double k = (t - a.time) / (b.time - a.time);
            auto lerp = [k](double x, double y) { return x + (y - x) * k; };
            return {t,
                    lerp(a.pitch, b.pitch),
                    {lerp(a.vowel.f1, b.vowel.f1), lerp(a.vowel.f2, b.vowel.f2),
                     lerp(a.vowel.f3, b.vowel.f3)},
                    lerp(a.loudness, b.loudness)};
        }
    }
    return keys.back();
}

void voice(Buffer& out, const std::vector<Key>& keys, double breath, uint32_t seed) {
    // These frequencies are placeholders, replaced at sample 0 by the first key's vowel; the
    // widths match those used in the loop.
    Biquad f1 = Biquad::bandPass(500, 6), f2 = Biquad::bandPass(1500, 8),
           f3 = Biquad::bandPass(2500, 10);
    Noise noise(seed);
    double phase = 0;
    double end = keys.back().time;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        if (t > end) break;
        Key k = at(keys, t);
        // Retuning every 32 samples, about 1.5 ms, saves computing sines for each sample, and the
        // filters keep their state, so the vowel glides.
        if (i % 32 == 0) {
            f1.setBandPass(k.vowel.f1, 6);
            f2.setBandPass(k.vowel.f2, 8);
            f3.setBandPass(k.vowel.f3, 10);
        }
        double vibrato = 1 + 0.012 * std::sin(2 * kPi * 5.2 * t);
        phase += k.pitch * vibrato / kRate;
        // Breath noise joins the buzz before the filters, so it takes on the vowel's colour as
        // well.
        double source = softSaw(phase, 30) + breath * noise.next();
        double sound = 1.0 * f1.run(source) + 0.6 * f2.run(source) + 0.3 * f3.run(source);
        out[i] += static_cast<float>(k.loudness * sound);
    }
}

// The chime starts at 60% of the word, so it overlaps the voice: at 0.456 s in makeWow. The extra
// 0.7 s leaves room for both bells to end inside the buffer.
Buffer word(const std::vector<Key>& keys, double breath, uint32_t seed, int chimeNote) {
    Buffer out(keys.back().time + 0.7);
    voice(out, keys, breath, seed);
    // normalise the voice before the chime is mixed in under it
    out.finish(0.8, false);
    bell(out, keys.back().time * 0.6, chimeNote, 0.7, 0.18);
    bell(out, keys.back().time * 0.6 + 0.08, chimeNote + 7, 0.6, 0.12);
    // The bells may have raised the peak, so the mix is scaled again, this time with faded edges.
    out.finish(0.85);
    return out;
}

}  // namespace

Buffer makeWow() {
    return word({{0.0, 250, kU, 0},
                 {0.06, 260, kU, 1},
                 {0.28, 360, kA, 1},
                 {0.52, 300, kO, 0.9},
                 {0.66, 240, kU, 0.6},
                 {0.76, 230, kU, 0}},
                0.05, 81, 91);
}

// The voice stays silent until 0.09 s, just when the noise burst ends, so the hiss is heard as the
// consonant before the vowel.
Buffer makeGee() {
    Buffer hiss(0.1);
    noiseBurst(hiss, 0.0, 0.09, 2500, 6000, 0.5, 82);
    Buffer out = word({{0.0, 300, kI, 0},
                       {0.09, 300, kI, 0},
                       {0.13, 310, kI, 1},
                       {0.45, 400, kI, 1},
                       {0.62, 420, kI, 0}},
                      0.08, 83, 93);
    // The hiss lasts 0.1 s and the word's buffer about 1.3 s, so the index stays within both.
    for (size_t i = 0; i < hiss.size(); ++i) out[i] += hiss[i] * 0.6f;
    out.finish(0.85);
    return out;
}

Buffer makeOooo() {
    return word({{0.0, 320, kO, 0},
                 {0.08, 320, kO, 1},
                 {0.5, 290, kO, 1},
                 {0.8, 250, kU, 0.7},
                 {0.95, 240, kU, 0}},
                0.04, 84, 88);
}

// One vowel throughout; the falling pitch and the strongest breath of the five words shape it.
Buffer makeAhhh() {
    return word({{0.0, 330, kA, 0}, {0.06, 330, kA, 1}, {0.45, 270, kA, 0.9}, {0.8, 220, kA, 0}},
                0.15, 85, 84);
}

Buffer makeOhhh() {
    return word({{0.0, 250, kO, 0},
                 {0.07, 255, kO, 1},
                 {0.35, 350, kO, 1},
                 {0.65, 290, kU, 0.7},
                 {0.8, 280, kU, 0}},
                0.06, 86, 86);
}

}  // namespace soundgen
