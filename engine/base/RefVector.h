// An ordered list of Ref objects that holds one reference per entry: pushBack retains, erase and
// clear release. The same object may appear twice (then it is held twice); callers that want a
// set check contains() first.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

template <typename T>
class RefVector {
  public:
    RefVector() = default;
    RefVector(const RefVector& o) : items_(o.items_) {
        for (T* item : items_) item->retain();
    }
    RefVector& operator=(const RefVector& o) {
        if (this != &o) {
            for (T* item : o.items_) item->retain();
            clear();
            items_ = o.items_;
        }
        return *this;
    }
    RefVector(RefVector&& o) noexcept : items_(std::move(o.items_)) { o.items_.clear(); }
    ~RefVector() { clear(); }

    void pushBack(T* item) {
        item->retain();
        items_.push_back(item);
    }
    void insert(size_t index, T* item) {
        item->retain();
        items_.insert(items_.begin() + index, item);
    }
    // Removes the first entry that is the object; returns whether there was one.
    bool eraseObject(T* item) {
        auto it = std::find(items_.begin(), items_.end(), item);
        if (it == items_.end()) return false;
        items_.erase(it);
        item->release();
        return true;
    }
    void erase(size_t index) {
        T* item = items_[index];
        items_.erase(items_.begin() + index);
        item->release();
    }
    // Removes every entry the predicate holds for, keeping the others in their order; one pass.
    template <typename Pred>
    void eraseIf(Pred pred) {
        std::vector<T*> gone;
        size_t kept = 0;
        for (size_t i = 0; i < items_.size(); ++i) {
            if (pred(items_[i]))
                gone.push_back(items_[i]);
            else
                items_[kept++] = items_[i];
        }
        items_.resize(kept);
        // Release after the list is whole again, as clear() does.
        for (T* item : gone) item->release();
    }
    void clear() {
        // Release after emptying: a destructor that reaches back into this list sees it empty.
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old) item->release();
    }

    bool contains(const T* item) const {
        return std::find(items_.begin(), items_.end(), item) != items_.end();
    }
    long getIndex(const T* item) const {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    T* at(size_t index) const { return items_.at(index); }
    T* front() const { return items_.front(); }
    T* back() const { return items_.back(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }
    const std::vector<T*>& asVector() const { return items_; }

  private:
    std::vector<T*> items_;
};

}  // namespace engine
