// A handle that holds one reference to a Ref for as long as it lives: copying retains, reset and
// destruction release. Use it wherever C++ code keeps an engine object beyond the current frame.
#pragma once

#include <utility>

#include "engine/base/Ref.h"

namespace engine {

template <typename T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Retains the object (the caller keeps its own reference, if any).
    RefPtr(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.ptr_) {}
    RefPtr(RefPtr&& o) noexcept : ptr_(o.ptr_) { o.ptr_ = nullptr; }
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr(object).swap(*this);
        return *this;
    }

    void reset() {
        T* old = ptr_;
        ptr_ = nullptr;
        if (old) old->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(ptr_, o.ptr_); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    bool operator==(const T* o) const { return ptr_ == o; }
    bool operator!=(const T* o) const { return ptr_ != o; }

  private:
    T* ptr_ = nullptr;
};

}  // namespace engine
