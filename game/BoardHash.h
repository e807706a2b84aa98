// The determinism hash of a board: 64-bit FNV-1a over the exact state, fed in a fixed order
// (every board bubble's position bits and code in list order, then the shots left, the score and
// the rows scrolled). Plain values only; a caller feeds the bubbles first, then calls value().
#pragma once

#include <cstdint>
#include <string>

// BoardCore::hash() feeds it the core's state; nothing else computes the hash of a board.
class BoardHash {
  public:
    void addBubble(float x, float y, int code);
    // The hash of the bubbles fed so far with these counters.
    uint64_t value(int movesLeft, int score, int shiftedRows) const;

    // 16 lower-case hex digits ("9f86d081884c7d65"): a JSON string keeps every bit, where a
    // number would lose the low ones in readers that hold numbers as doubles (jq).
    static std::string hex(uint64_t hash);

  private:
    void add(uint32_t word);
    uint64_t state_ = 0xcbf29ce484222325ULL;
    uint32_t count_ = 0;
};
