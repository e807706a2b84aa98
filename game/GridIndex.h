// The board core's grid index: bubble ids by square bucket (whole bucket coordinates, which the
// core computes). The buckets the board uses are kept in one dense block, grown as bubbles arrive,
// so that a look-up is an index rather than a hash; a bucket far beyond the block goes to a map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

class GridIndex {
  public:
    using Id = int;

    void insert(int bx, int by, Id id);
    void erase(int bx, int by, Id id);
    // The ids in the bucket, or null when it holds none.
    const std::vector<Id>* find(int bx, int by) const {
        const std::vector<Id>* ids = nullptr;
        if (inBlock(bx, by)) {
            ids = &block_[slotOf(bx, by)];
        } else if (!far_.empty()) {
            auto found = far_.find(keyOf(bx, by));
            if (found != far_.end()) ids = &found->second;
        }
        return ids && !ids->empty() ? ids : nullptr;
    }
    void clear();

  private:
    // A dense block grows to at most this many buckets along a side.
    static constexpr int kMaxSpan = 256;

    bool inBlock(int bx, int by) const {
        return bx >= x0_ && by >= y0_ && bx < x0_ + width_ && by < y0_ + height_;
    }
    size_t slotOf(int bx, int by) const {
        return static_cast<size_t>(by - y0_) * static_cast<size_t>(width_) +
               static_cast<size_t>(bx - x0_);
    }
    // Makes the block cover the bucket if it can stay within kMaxSpan; false otherwise.
    bool grow(int bx, int by);
    static int64_t keyOf(int bx, int by) {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(bx)) << 32) |
                                    static_cast<uint32_t>(by));
    }

    int x0_ = 0, y0_ = 0, width_ = 0, height_ = 0;
    std::vector<std::vector<Id>> block_;  // row by row from (x0_, y0_)
    std::unordered_map<int64_t, std::vector<Id>> far_;
};
