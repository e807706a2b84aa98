// Intrusive reference counting. A Ref starts with one reference, owned by whoever created it;
// autorelease() hands that reference to the pool, which gives it back at the end of the frame.
// Rule: every retain() is matched by exactly one release(); an object is deleted at count 0.
#pragma once

#include <cassert>
#include <cstdint>

namespace engine {

class Ref {
  public:
    void retain() {
        assert(referenceCount_ > 0 && "retain of a released object");
        ++referenceCount_;
    }
    void release();
    // Gives the caller's reference to the autorelease pool; returns this for chaining.
    Ref* autorelease();
    uint32_t getReferenceCount() const { return referenceCount_; }

    // Live Ref objects in this process: tests use it to see that nothing leaks.
    static long liveCount();

  protected:
    Ref();
    virtual ~Ref();

  private:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    uint32_t referenceCount_ = 1;
};

}  // namespace engine
