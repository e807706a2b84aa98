// The short sounds: pops and bursts of the board, the pots' splash, the electric spark, the clock's
// tick, the results' cheering and fail tune, and the splash screen's jingle.
#include <algorithm>
#include <cmath>

#include "tools/soundgen/Sounds.h"
#include "tools/soundgen/Synth.h"

namespace soundgen {

namespace {

// A bubble's pop: a quick rising chirp with a click on its front.
void pop(Buffer& out, double start, double pitch, double gain, uint32_t seed) {
    popBlip(out, start, 420 * pitch, 1300 * pitch, 0.075, gain);
    noiseBurst(out, start, 0.018, 1500, 8000, 0.35 * gain, seed);
}

}  // namespace

Buffer makePop() {
    Buffer out(0.16);
    pop(out, 0.0, 1.0, 1.0, 7);
    out.finish(0.8);
    return out;
}

Buffer makeBurstSmall() {
    Buffer out(0.75);
    for (int i = 0; i < 4; ++i) pop(out, i * 0.06, 1.0 + 0.12 * i, 1.0 - 0.1 * i, 10 + i);
    bell(out, 0.22, 96, 0.5, 0.35);  // C7 sparkle
    bell(out, 0.28, 100, 0.45, 0.25);
    out.finish(0.85);
    return out;
}

Buffer makeBurstBig() {
    Buffer out(1.4);
    for (int i = 0; i < 9; ++i) pop(out, i * 0.045, 0.9 + 0.1 * i, 1.0 - 0.05 * i, 20 + i);
    const int chime[] = {84, 88, 91, 96, 100};  // C6 E6 G6 C7 E7
    for (int i = 0; i < 5; ++i) bell(out, 0.3 + i * 0.07, chime[i], 0.9, 0.45);
    out.finish(0.85);
    return out;
}

Buffer makeWaterSplash() {
    Buffer out(0.85);
    Noise noise(31);
    Biquad low = Biquad::lowPass(1800), high = Biquad::highPass(250);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = t < 0.02 ? t / 0.02 : decay(t - 0.02, 0.16);
        out[i] += static_cast<float>(0.9 * env * high.run(low.run(noise.next())));
    }
    popBlip(out, 0.0, 180, 520, 0.12, 0.9);  // the plunge
    Noise drops(32);
    for (int i = 0; i < 7; ++i) {
        double at = 0.12 + 0.07 * i + 0.03 * drops.next();
        double pitch = 700 + 500 * (drops.next() + 1);
        popBlip(out, at, pitch, pitch * 2.2, 0.05, 0.35);
    }
    out.finish(0.8);
    return out;
}

Buffer makeSpark() {
    Buffer out(0.65);
    Noise noise(41), jumps(42);
    Biquad high = Biquad::highPass(900);
    double phase = 0, frequency = 110;
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        if (i % 700 == 0) frequency = 90 + 80 * (jumps.next() + 1);
        phase += frequency / kRate;
        double buzz = softSaw(phase, 25) * 0.5;
        // crackle: noise let through in short random bursts
        double gate = (std::sin(t * 190 + 3 * std::sin(t * 37)) > 0.55) ? 1.0 : 0.15;
        double env = pluck(t, 0.005, 0.22);
        out[i] += static_cast<float>(env * (buzz + gate * high.run(noise.next())));
    }
    popBlip(out, 0.0, 2400, 300, 0.2, 0.6);  // the zap
    out.finish(0.75);
    return out;
}

Buffer makeTick() {
    Buffer out(0.12);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        out[i] += static_cast<float>(
            decay(t, 0.018) * (std::sin(2 * kPi * 1550 * t) + 0.5 * std::sin(2 * kPi * 2870 * t)));
    }
    noiseBurst(out, 0.0, 0.01, 2000, 9000, 0.4, 51);
    out.finish(0.8);
    return out;
}

Buffer makeLost() {
    Buffer out(0.45);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // From 1400 Hz down to about 500 Hz, fading as it goes.
        phase += (500 + 900 * std::exp(-t / 0.12)) / kRate;
        const double env = std::min(1.0, t / 0.01) * decay(t, 0.16);
        out[i] += static_cast<float>(
            env * (std::sin(2 * kPi * phase) + 0.25 * std::sin(4 * kPi * phase)));
    }
    noiseBurst(out, 0.0, 0.08, 3000, 8000, 0.15, 61);
    out.finish(0.8);
    return out;
}

// Brass for the fanfare: a saw through a filter that opens with the note.
static void brass(Buffer& out, double start, double note, double length, double gain) {
    double f = midiToHz(note), phase = 0;
    Biquad filter = Biquad::lowPass(400);
    long first = std::lround(start * kRate), count = std::lround((length + 0.15) * kRate);
    for (long i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / kRate;
        double env = (t < 0.03 ? t / 0.03 : 1.0) * (t > length ? decay(t - length, 0.05) : 1.0);
        double vibrato = 1 + 0.006 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        phase += f * vibrato / kRate;
        if (i % 64 == 0) filter = Biquad::lowPass(500 + 2500 * std::min(1.0, t / 0.08) * env);
        out.add(first + i, gain * env * filter.run(softSaw(phase, 14)));
    }
}

Buffer makeCheering() {
    Buffer out(2.8);
    // the crowd: bands of noise that swell and wobble, and claps
    Noise noise(61), claps(62);
    Biquad band1 = Biquad::bandPass(700, 1.2), band2 = Biquad::bandPass(1500, 1.5),
           band3 = Biquad::bandPass(3000, 2.0);
    for (size_t i = 0; i < out.size(); ++i) {
        double t = static_cast<double>(i) / kRate;
        double swell = std::min(1.0, t / 0.35) * (t > 2.0 ? decay(t - 2.0, 0.3) : 1.0);
        double n = noise.next();
        double crowd = band1.run(n) * (0.8 + 0.3 * std::sin(t * 23)) +
                       band2.run(n) * (0.7 + 0.3 * std::sin(t * 31 + 1)) +
                       0.5 * band3.run(n) * (0.7 + 0.3 * std::sin(t * 17 + 2));
        out[i] += static_cast<float>(0.9 * swell * crowd);
    }
    for (int i = 0; i < 40; ++i) {
        double at = 0.15 + (claps.next() + 1) * 0.9;
        noiseBurst(out, at, 0.03, 800, 5000, 0.5, 63 + i);
    }
    // the fanfare: da-da-da-daaa
    brass(out, 0.0, 72, 0.14, 0.45);
    brass(out, 0.16, 76, 0.14, 0.45);
    brass(out, 0.32, 79, 0.14, 0.45);
    brass(out, 0.48, 84, 0.9, 0.5);
    brass(out, 0.48, 76, 0.9, 0.3);
    bell(out, 0.48, 96, 1.2, 0.3);
    out.finish(0.85);
    return out;
}

Buffer makeFail() {
    Buffer out(2.2);
    // a trombone going wah, wah, wah, waaah
    const double notes[][2] = {{67, 0.0}, {66, 0.38}, {65, 0.76}, {64, 1.14}};
    for (int n = 0; n < 4; ++n) {
        double f0 = midiToHz(notes[n][0]), start = notes[n][1];
        double length = n == 3 ? 0.9 : 0.32, phase = 0;
        Biquad filter = Biquad::lowPass(300);
        long first = std::lround(start * kRate), count = std::lround((length + 0.12) * kRate);
        for (long i = 0; i < count; ++i) {
            double t = static_cast<double>(i) / kRate;
            double env = (t < 0.04 ? t / 0.04 : 1.0) * (t > length ? decay(t - length, 0.05) : 1.0);
            double wobble =
                n == 3 ? 1 + 0.02 * std::sin(2 * kPi * 6 * t) * std::min(1.0, t / 0.2) : 1;
            double sag = n == 3 ? 1 - 0.03 * std::min(1.0, t / length) : 1;
            phase += f0 * wobble * sag / kRate;
            double period = n == 3 ? length : 0.35;
            double wah = 0.5 - 0.5 * std::cos(2 * kPi * std::min(1.0, t / period));
            if (i % 64 == 0) filter = Biquad::lowPass(350 + 1400 * wah);
            out.add(first + i, 0.8 * env * filter.run(softSaw(phase, 16)));
        }
    }
    out.finish(0.65);
    return out;
}

// Timed to the logo: the bubble lands at frame 6 and 10, pops at 13, the letters come at 15,
// 17, ... 25, the shine at 32 (12 frames a second).
Buffer makeLogoJingle() {
    Buffer out(3.4);
    const double frame = 1.0 / 12;
    popBlip(out, 6 * frame, 200, 560, 0.14, 0.6);  // boing
    popBlip(out, 10 * frame, 260, 640, 0.12, 0.45);
    pop(out, 13 * frame, 1.2, 1.0, 71);
    const int letters[] = {84, 86, 88, 91, 93, 96};  // C6 D6 E6 G6 A6 C7
    for (int i = 0; i < 6; ++i) marimba(out, (15 + 2 * i) * frame, letters[i], 0.2, 0.55);
    const int chord[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) bell(out, 32 * frame + 0.02 * i, chord[i], 1.2, 0.35);
    out.finish(0.85);
    return out;
}

}  // namespace soundgen
