// The engine's shared random engines: one Mersenne Twister for the whole process, used wherever
// engine-side randomness (such as the first velocity of a falling body) must be replayable, and
// one of its own for the draws that only show (a background, a celebration word), so that nothing
// cosmetic moves another draw. The hosts seed them once at start-up; they start from the standard
// default seed otherwise. Main thread only: the engines are not locked.
#pragma once

#include <cstdint>
#include <random>

namespace engine {
namespace random {

// Restarts the sequence: the same seed gives the same draws.
void seed(unsigned value);
// Seeds this engine, the cosmetic engine and the C library's lrand48 family together from one
// value: a host's run or game starts all three from its seed. The whole 48-bit state of lrand48
// comes from a 64-bit mix of the value, so every seed starts its own sequence (seeding with
// srand48 fixes the state's low 16 bits, and a draw modulo a small number then repeats every few
// seeds).
void seedAll(long long value);
std::mt19937& engine();
// A uniformly drawn integer in [lo, hi], both ends included; the bounds may come in either order.
int randomInt(int lo, int hi);

// The cosmetic engine: nothing that changes a game may draw from it.
void seedCosmetic(unsigned value);
std::mt19937& cosmetic();
// As randomInt, from the cosmetic engine.
int cosmeticInt(int lo, int hi);

// A 64-bit mix of a value (the finaliser of splitmix64): values one apart give unrelated results.
uint64_t mix(uint64_t value);

}  // namespace random
}  // namespace engine
