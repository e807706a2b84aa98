/*
 * Folds each 32-bit word byte by byte into one running state, so the order of the words shapes the
 * result as much as their values. Feeding bubbles advances that state, while value() mixes the
 * counters into a copy, so more bubbles can follow.
 */
#include "game/BoardHash.h"

#include <cstdio>
#include <cstring>

#include "game/BoardCore.h"

namespace {
constexpr uint64_t kPrime = 0x100000001b3ULL;

uint32_t bitsOf(float value) {
    // The bits are copied, not the number converted, so 0.0 and -0.0 hash differently though they
    // compare equal.
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

uint64_t mixWord(uint64_t state, uint32_t word) {
    // Little-endian bytes, whatever the machine's order, so every build hashes alike.
    for (int shift = 0; shift < 32; shift += 8) {
        state ^= (word >> shift) & 0xffu;
        // The product wraps modulo 2^64, which unsigned arithmetic guarantees.
        state *= kPrime;
    }
    return state;
}
}  // namespace

uint64_t BoardCore::hash() const {
    BoardHash hash;
    for (Id id : bubbles()) {
        const Cell& c = cell(id);
        hash.addBubble(c.position.x, c.position.y, c.code);
    }
    return hash.value(movesLeft_, score_, shiftedRows_);
}

void BoardHash::add(uint32_t word) {
    state_ = mixWord(state_, word);
}

void BoardHash::addBubble(float x, float y, int code) {
    add(bitsOf(x));
    add(bitsOf(y));
    add(static_cast<uint32_t>(code));
    ++count_;
}

uint64_t BoardHash::value(int movesLeft, int score, int shiftedRows) const {
    // The bubble count closes the list, so a bubble moved into the counters cannot collide.
    uint64_t state = mixWord(state_, count_);
    state = mixWord(state, static_cast<uint32_t>(movesLeft));
    state = mixWord(state, static_cast<uint32_t>(score));
    return mixWord(state, static_cast<uint32_t>(shiftedRows));
}

std::string BoardHash::hex(uint64_t hash) {
    // Sixteen digits and the closing null; a hash of 1 is padded to fifteen zeros and a 1.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
