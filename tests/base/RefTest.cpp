/*
 * Pins down how reference counts decide when an object is deleted, for the autorelease pool,
 * RefVector and RefPtr. The tests make a small counted object whose destructor sets a bool, take
 * and drop references through the type under test, and read the count and that bool. Since new
 * gives a count of 1, each test must give that first reference up, through the pool or by an
 * explicit release.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"

using namespace engine;

namespace {
// Reports its deletion through a caller's bool, so a test can see it without touching freed
// memory. The bool must outlive the object.
struct Counted : Ref {
    explicit Counted(bool* deleted) : deleted_(deleted) {}
    ~Counted() override { *deleted_ = true; }
    bool* deleted_;
};
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilThePoolDrains) {
    bool deleted = false;
    auto* object = new Counted(&deleted);
    object->autorelease();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    EXPECT_FALSE(deleted);
    AutoreleasePool::getInstance()->clear();
    EXPECT_TRUE(deleted);
}

TEST(Ref, RetainedObjectSurvivesTheDrain) {
    bool deleted = false;
    auto* object = new Counted(&deleted);
    object->autorelease();
    // The pending autorelease takes one reference back at the drain, so the count goes 1, 2, 1 and
    // the last reference is the test's to release.
    object->retain();
    AutoreleasePool::getInstance()->clear();
    EXPECT_FALSE(deleted);
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_TRUE(deleted);
}

TEST(RefVector, HoldsOneReferencePerEntry) {
    bool deleted = false;
    auto* object = new Counted(&deleted);
    {
        RefVector<Counted> list;
        list.pushBack(object);
        list.pushBack(object);
        // One reference from new plus one for each of the two entries for the same object.
        EXPECT_EQ(object->getReferenceCount(), 3u);
        // Only one of the two equal entries goes, so the count drops by one, not two.
        EXPECT_TRUE(list.eraseObject(object));
        EXPECT_EQ(object->getReferenceCount(), 2u);
        // Copying the list retains its remaining entry, 2 to 3. Both lists end with the block and
        // leave the reference from new.
        RefVector<Counted> copy = list;
        EXPECT_EQ(object->getReferenceCount(), 3u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->release();
    EXPECT_TRUE(deleted);
}

TEST(RefVector, EraseIfKeepsTheOthersInOrderAndReleasesTheErased) {
    // Declared before the list, so the flags are still there when the list's destructor deletes
    // the remaining objects and they write to them.
    bool deleted[5] = {};
    std::vector<Counted*> objects;
    RefVector<Counted> list;
    for (bool& flag : deleted) {
        objects.push_back(new Counted(&flag));
        list.pushBack(objects.back());
        objects.back()->release();  // the list holds the only reference
    }
    list.pushBack(objects[3]);  // listed twice: both entries go
    // The entries are 0, 1, 2, 3, 4, 3 here and 0, 2, 4 afterwards. The predicate only compares
    // pointers, so it does not matter that an object may already be deleted. objects[1] and
    // objects[3] dangle from here on.
    list.eraseIf([&](Counted* c) { return c == objects[1] || c == objects[3]; });
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0), objects[0]);
    EXPECT_EQ(list.at(1), objects[2]);
    EXPECT_EQ(list.at(2), objects[4]);
    EXPECT_TRUE(deleted[1]);
    EXPECT_TRUE(deleted[3]);
    EXPECT_FALSE(deleted[0] || deleted[2] || deleted[4]);
    list.eraseIf([](Counted*) { return false; });
    EXPECT_EQ(list.size(), 3u);
}

TEST(RefPtr, CopiesRetainAndResetReleases) {
    bool deleted = false;
    auto* object = new Counted(&deleted);
    RefPtr<Counted> a(object);
    object->release();  // the handle now holds the only reference
    {
        RefPtr<Counted> b = a;
        EXPECT_EQ(object->getReferenceCount(), 2u);
    }
    EXPECT_EQ(object->getReferenceCount(), 1u);
    a.reset();
    EXPECT_TRUE(deleted);
}
