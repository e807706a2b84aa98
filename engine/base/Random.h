// The engine's shared random engine: one Mersenne Twister for the whole process, used wherever
// engine-side randomness (such as the first velocity of a falling body) must be replayable. The
// hosts seed it once at start-up; it starts from the standard default seed otherwise.
// Main thread only: the engine is not locked.
#pragma once

#include <random>

namespace engine {
namespace random {

// Restarts the sequence: the same seed gives the same draws.
void seed(unsigned value);
// Seeds this engine and the C library's lrand48 family together from one value: a host's run or
// game starts both from its seed.
void seedAll(long long value);
std::mt19937& engine();
// A uniformly drawn integer in [lo, hi], both ends included; the bounds may come in either order.
int randomInt(int lo, int hi);

}  // namespace random
}  // namespace engine
