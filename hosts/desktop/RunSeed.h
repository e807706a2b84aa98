// The seed a desktop run starts its generators with: the one --seed gives; else 1 for an
// off-screen run (its screenshots repeat); else a new one for each launch, from the system's
// entropy and the clock, so no two launches deal the same first game. Replays seed from their
// own file, not from this.
#pragma once

#include <cstdint>
#include <functional>

namespace desktop {

constexpr long long kOffscreenSeed = 1;

// entropy: a source of random bits (the system's, by default).
long long runSeed(bool seedGiven, long long givenSeed, bool headless,
                  const std::function<uint64_t()>& entropy = {});

}  // namespace desktop
