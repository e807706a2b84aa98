/*
 * Holds two separate generators, each built on first use, and draws bounded integers from either
 * through one shared helper.
 */
#include "engine/base/Random.h"

#include <cstdlib>
#include <utility>

namespace engine {
namespace random {

std::mt19937& engine() {
    static std::mt19937 generator;  // default seed until a host seeds it
    return generator;
}

std::mt19937& cosmetic() {
    static std::mt19937 generator;
    return generator;
}

void seed(unsigned value) {
    engine().seed(value);
}

void seedCosmetic(unsigned value) {
    cosmetic().seed(value);
}

uint64_t mix(uint64_t value) {
    // Without this addition 0 would mix to 0, as the shifts and multiplications leave it
    // unchanged.
    value += 0x9e3779b97f4a7c15ull;
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9ull;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebull;
    return value ^ (value >> 31);
}

void seedAll(long long value) {
    const uint64_t mixed = mix(static_cast<uint64_t>(value));
    unsigned short state[3] = {static_cast<unsigned short>(mixed & 0xffff),
                               static_cast<unsigned short>((mixed >> 16) & 0xffff),
                               static_cast<unsigned short>((mixed >> 32) & 0xffff)};
    seed48(state);
    // The cast keeps the low 32 bits, so 1 and 4294967297 start engine() alike although their
    // mixes differ.
    seed(static_cast<unsigned>(value));
    seedCosmetic(static_cast<unsigned>(mix(mixed) >> 32));
}

namespace {

int drawBetween(std::mt19937& generator, int lo, int hi) {
    // The distribution requires lo <= hi, so a call with 5 and 2 draws from 2 to 5.
    if (lo > hi) std::swap(lo, hi);
    std::uniform_int_distribution<int> draw(lo, hi);
    return draw(generator);
}

}  // namespace

int randomInt(int lo, int hi) {
    return drawBetween(engine(), lo, hi);
}

int cosmeticInt(int lo, int hi) {
    return drawBetween(cosmetic(), lo, hi);
}

}  // namespace random
}  // namespace engine
