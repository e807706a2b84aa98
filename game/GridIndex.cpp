/*
 * Stores bubble ids in a dense block of buckets that grows to cover each new bucket, and in a hash
 * map for buckets the block cannot reach. Since the block never shrinks before clear, a bucket it
 * once failed to cover stays out of reach, so no bucket is ever split between the two stores.
 */
#include "game/GridIndex.h"

#include <algorithm>

void GridIndex::insert(int bx, int by, Id id) {
    if (inBlock(bx, by) || grow(bx, by))
        block_[slotOf(bx, by)].push_back(id);
    else
        far_[keyOf(bx, by)].push_back(id);
}

void GridIndex::erase(int bx, int by, Id id) {
    std::vector<Id>* ids = nullptr;
    auto far = far_.end();
    if (inBlock(bx, by)) {
        ids = &block_[slotOf(bx, by)];
    } else if ((far = far_.find(keyOf(bx, by))) != far_.end()) {
        ids = &far->second;
    }
    // An id or bucket that is not there is ignored.
    if (!ids) return;
    ids->erase(std::remove(ids->begin(), ids->end(), id), ids->end());
    // For a block bucket, far is still the end iterator, so only map entries are dropped; an
    // emptied block bucket keeps its slot and find reports it as null.
    if (ids->empty() && far != far_.end()) far_.erase(far);
}

void GridIndex::clear() {
    x0_ = y0_ = width_ = height_ = 0;
    block_.clear();
    far_.clear();
}

bool GridIndex::grow(int bx, int by) {
    // A zero width marks an empty block, whose x0_ means nothing yet. The sums are 64-bit so that
    // far-apart coordinates cannot overflow the span test.
    const int64_t x0 = width_ ? std::min<int64_t>(x0_, bx) : bx;
    const int64_t y0 = height_ ? std::min<int64_t>(y0_, by) : by;
    const int64_t x1 = width_ ? std::max<int64_t>(x0_ + width_, int64_t(bx) + 1) : int64_t(bx) + 1;
    const int64_t y1 =
        height_ ? std::max<int64_t>(y0_ + height_, int64_t(by) + 1) : int64_t(by) + 1;
    if (x1 - x0 > kMaxSpan || y1 - y0 > kMaxSpan) return false;
    std::vector<std::vector<Id>> block(static_cast<size_t>((x1 - x0) * (y1 - y0)));
    // Both origin and row width may change, so each bucket moves to a recomputed slot: with x0_
    // going from 0 to -2, old column 0 becomes column 2.
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            block[static_cast<size_t>((y0_ + y - y0) * (x1 - x0) + (x0_ + x - x0))] =
                std::move(block_[static_cast<size_t>(y * width_ + x)]);
    block_ = std::move(block);
    x0_ = static_cast<int>(x0);
    y0_ = static_cast<int>(y0);
    width_ = static_cast<int>(x1 - x0);
    height_ = static_cast<int>(y1 - y0);
    return true;
}
