#include "engine/base/Random.h"

#include <cstdlib>
#include <utility>

namespace engine {
namespace random {

std::mt19937& engine() {
    static std::mt19937 generator;  // default seed until a host seeds it
    return generator;
}

void seed(unsigned value) {
    engine().seed(value);
}

void seedAll(long long value) {
    srand48(static_cast<long>(value));
    seed(static_cast<unsigned>(value));
}

int randomInt(int lo, int hi) {
    if (lo > hi) std::swap(lo, hi);
    std::uniform_int_distribution<int> draw(lo, hi);
    return draw(engine());
}

}  // namespace random
}  // namespace engine
