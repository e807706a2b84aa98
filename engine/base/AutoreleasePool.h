// The pool that holds autoreleased references until the end of the current frame, when the
// director drains it. Main thread only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

class AutoreleasePool {
  public:
    static AutoreleasePool* getInstance();

    void addObject(Ref* object);
    // Releases every held reference once, in the order they were added.
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

  private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
