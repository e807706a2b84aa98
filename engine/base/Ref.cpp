/*
 * Counts live objects in an atomic and deletes a Ref when release() takes its count to zero.
 */
#include "engine/base/Ref.h"

#include <atomic>

#include "engine/base/AutoreleasePool.h"

namespace engine {

namespace {
std::atomic<long> live{0};
}

Ref::Ref() {
    ++live;
}

Ref::~Ref() {
    --live;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release of a released object");
    // The object may be gone after this line, so no member may be touched past it.
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance()->addObject(this);
    return this;
}

long Ref::liveCount() {
    return live.load();
}

}  // namespace engine
