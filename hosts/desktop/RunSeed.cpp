#include "hosts/desktop/RunSeed.h"

#include <chrono>
#include <random>

namespace desktop {

namespace {
uint64_t systemEntropy() {
    std::random_device device;
    const uint64_t bits = (static_cast<uint64_t>(device()) << 32) ^ device();
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return bits ^ static_cast<uint64_t>(now);
}
}  // namespace

long long runSeed(bool seedGiven, long long givenSeed, bool headless,
                  const std::function<uint64_t()>& entropy) {
    if (seedGiven) return givenSeed;
    if (headless) return kOffscreenSeed;
    const uint64_t bits = entropy ? entropy() : systemEntropy();
    // A positive 31-bit seed, as the generators take and a bug report can quote it.
    return static_cast<long long>(bits % 0x7fffffffULL) + 1;
}

}  // namespace desktop
