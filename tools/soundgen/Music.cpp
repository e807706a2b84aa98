// The background tune: eight bars at 112 beats a minute in C major (about 17 s), marimba melody
// over off-beat chords, a plucked bass and light kitchen percussion. Notes that ring past the end
// are folded back onto the start, so the loop joins without a seam.
#include <cmath>

#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {

namespace {

constexpr double kBeat = 60.0 / 112;
constexpr int kBars = 8;
constexpr double kTail = 1.5;  // seconds rendered past the end, then folded onto the start

struct Note {
    double beat, length;  // in beats
    int midi;
};

// C | Am | F | G | C | Am | Dm G | C
const Note kMelody[] = {
    {0, .5, 76},    {.5, .5, 79},  {1, 1, 84},     {2, .5, 83},    {2.5, .5, 81},  {3, 1, 79},
    {4, .5, 81},    {4.5, .5, 84}, {5, 1, 88},     {6, .5, 86},    {6.5, .5, 84},  {7, 1, 81},
    {8, .5, 77},    {8.5, .5, 81}, {9, 1, 84},     {10, .5, 86},   {10.5, .5, 84}, {11, 1, 81},
    {12, 1, 79},    {13, .5, 83},  {13.5, .5, 86}, {14, 1.5, 91},  {15.5, .5, 89}, {16, .5, 88},
    {16.5, .5, 86}, {17, 1, 84},   {18, .5, 79},   {18.5, .5, 81}, {19, 1, 79},    {20, .5, 76},
    {20.5, .5, 81}, {21, 1, 84},   {22, .5, 83},   {22.5, .5, 84}, {23, 1, 88},    {24, .5, 89},
    {24.5, .5, 88}, {25, 1, 86},   {26, .5, 83},   {26.5, .5, 84}, {27, 1, 86},    {28, 1.5, 84},
    {29.5, .5, 79}, {30, .5, 76},  {30.5, .5, 79}, {31, 1, 84},
};

// Chord of each half bar: root (for the bass) and the three notes of the off-beat stabs.
struct Chord {
    int root;
    int notes[3];
};
const Chord kC{48, {60, 64, 67}}, kAm{45, {60, 64, 69}}, kF{41, {60, 65, 69}}, kG{43, {59, 62, 67}},
    kDm{50, {62, 65, 69}};
const Chord kHalfBars[kBars * 2] = {kC, kC, kAm, kAm, kF,  kF, kG, kG,
                                    kC, kC, kAm, kAm, kDm, kG, kC, kC};

void stab(Buffer& out, double start, const Chord& chord, double gain) {
    for (int n : chord.notes) {
        double f = midiToHz(n);
        long first = std::lround(start * kRate), count = std::lround(0.3 * kRate);
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double v = std::sin(2 * kPi * f * t) + 0.3 * std::sin(2 * kPi * 2 * f * t);
            out.add(first + i, gain * pluck(t, 0.004, 0.08) * v);
        }
    }
}

void bass(Buffer& out, double start, int note, double length, double gain) {
    double f = midiToHz(note);
    long first = std::lround(start * kRate), count = std::lround((length + 0.1) * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = pluck(t, 0.005, 0.35) * (t > length ? decay(t - length, 0.03) : 1.0);
        out.add(first + i, gain * env * (triangle(f * t) + 0.3 * std::sin(2 * kPi * f * t)));
    }
}

void kick(Buffer& out, double start, double gain) {
    long first = std::lround(start * kRate), count = std::lround(0.2 * kRate);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        phase += (50 + 90 * decay(t, 0.03)) / kRate;
        out.add(first + i, gain * decay(t, 0.07) * std::sin(2 * kPi * phase));
    }
}

// A small pan struck with a spoon: a few inharmonic partials.
void pan(Buffer& out, double start, double gain) {
    const double partials[][2] = {{620, 1.0}, {1410, 0.6}, {2230, 0.4}, {3170, 0.25}};
    long first = std::lround(start * kRate), count = std::lround(0.5 * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate, v = 0;
        for (const auto& p : partials) v += p[1] * std::sin(2 * kPi * p[0] * t);
        out.add(first + i, gain * decay(t, 0.12) * v);
    }
}

}  // namespace

Buffer makeTune() {
    const double length = kBars * 4 * kBeat;
    Buffer song(length + kTail);
    for (const Note& n : kMelody) {
        marimba(song, n.beat * kBeat, n.midi, n.length * kBeat, 0.32);
        marimba(song, n.beat * kBeat + 0.004, n.midi - 12, n.length * kBeat, 0.1);
    }
    for (int half = 0; half < kBars * 2; ++half) {
        const Chord& chord = kHalfBars[half];
        double start = half * 2 * kBeat;
        // bass: root, fifth
        bass(song, start, chord.root, 0.9 * kBeat, 0.22);
        bass(song, start + kBeat, chord.root + 7, 0.9 * kBeat, 0.18);
        // stabs on the off-beats
        stab(song, start + 0.5 * kBeat, chord, 0.05);
        stab(song, start + 1.5 * kBeat, chord, 0.05);
    }
    for (int beat = 0; beat < kBars * 4; ++beat) {
        double start = beat * kBeat;
        if (beat % 2 == 0) kick(song, start, 0.22);
        noiseBurst(song, start + 0.5 * kBeat, 0.05, 6000, 10000, 0.12, 900 + beat);      // shaker
        if (beat % 2 == 1) noiseBurst(song, start, 0.09, 1200, 6000, 0.16, 700 + beat);  // clap
        if (beat % 8 == 7) pan(song, start + 0.5 * kBeat, 0.06);
    }
    // fold the tail onto the start
    Buffer loop(length);
    for (size_t i = 0; i < song.size(); ++i) loop.add(static_cast<long>(i % loop.size()), song[i]);
    for (size_t i = 0; i < loop.size(); ++i) loop[i] = static_cast<float>(std::tanh(loop[i] * 1.2));
    loop.finish(0.8, false);
    return loop;
}

}  // namespace soundgen
