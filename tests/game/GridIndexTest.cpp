// The board core's grid index against a plain map of the same buckets: growing its dense block in
// every direction, buckets far beyond it, and erasing, must never lose or move an id.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "game/GridIndex.h"

namespace {

using Bucket = std::pair<int, int>;

struct Entry {
    int bx, by, id;
};

const std::vector<Entry> kEntries = {
    {3, 7, 0},    {3, 7, 1},    {4, 7, 2},        {-2, 7, 3},      {3, -5, 4},
    {11, 40, 5},  {0, 0, 6},    {-1, -1, 7},      {1000000, 3, 8}, {3, -1000000, 9},
    {300, 2, 10}, {2, 300, 11}, {-260, -260, 12}, {5, 90, 13},     {5, 90, 14},
};

void expectSame(const GridIndex& index, const std::map<Bucket, std::vector<int>>& reference) {
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(testing::Message() << "bucket " << e.bx << "," << e.by);
        const std::vector<int>* found = index.find(e.bx, e.by);
        auto expected = reference.find({e.bx, e.by});
        if (expected == reference.end() || expected->second.empty()) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(*found, expected->second);
        }
    }
    EXPECT_EQ(index.find(50, 50), nullptr) << "a bucket never used";
}

TEST(GridIndexTest, HoldsWhatAMapOfTheSameBucketsHolds) {
    GridIndex index;
    std::map<Bucket, std::vector<int>> reference;
    for (const Entry& e : kEntries) {
        index.insert(e.bx, e.by, e.id);
        reference[{e.bx, e.by}].push_back(e.id);
        expectSame(index, reference);
    }
    for (const Entry& e : kEntries) {
        if (e.id % 2) continue;
        index.erase(e.bx, e.by, e.id);
        auto& ids = reference[{e.bx, e.by}];
        ids.erase(std::remove(ids.begin(), ids.end(), e.id), ids.end());
    }
    expectSame(index, reference);
    index.erase(77, 77, 3);  // nothing there: nothing changes
    expectSame(index, reference);
    index.clear();
    expectSame(index, {});
    index.insert(-4, 9, 21);  // a fresh block after the clear
    EXPECT_EQ(*index.find(-4, 9), std::vector<int>{21});
}

}  // namespace
