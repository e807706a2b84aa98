// Events and the touch record. A touch carries design-space points (1080 x 1920, y up): where it
// is, where it was on the previous event and where it began.
#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace engine {

class Touch : public Ref {
  public:
    static Touch* create(int id, const Vec2& location);
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(const Vec2& location) {
        previous_ = location_;
        location_ = location;
    }

  private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

enum class KeyCode {
    KEY_NONE,
    KEY_ESCAPE,
    KEY_BACK,
    KEY_BACKSPACE,
    KEY_SPACE,
    KEY_ENTER,
    KEY_OTHER,
};

class Event {
  public:
    enum class Type { TOUCH, KEYBOARD, CUSTOM };
    explicit Event(Type type) : type_(type) {}
    virtual ~Event() = default;
    Type getType() const { return type_; }
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }

  private:
    Type type_;
    bool stopped_ = false;
};

// A named event with an address as its data; the receiver knows what the address holds.
class EventCustom : public Event {
  public:
    explicit EventCustom(const std::string& name) : Event(Type::CUSTOM), name_(name) {}
    const std::string& getEventName() const { return name_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

  private:
    std::string name_;
    void* userData_ = nullptr;
};

}  // namespace engine
