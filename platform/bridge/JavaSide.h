// The application's Java side as the bridge sees it: it receives each native message as one
// envelope text. The hosts supply it (the phone's Java class, the desktop stand-in); the bridge
// owns the one in use and calls it on the main thread. It answers through
// JavaBridge::receiveMessage, from any thread, at any later time or at once.
#pragma once

#include <string>

namespace bridge {

class JavaSide {
  public:
    virtual ~JavaSide() = default;
    // envelope: {"calling_method_name":...,"calling_method_params":{...}}, compact, ASCII only.
    virtual void receiveFromNative(const std::string& envelope) = 0;
};

}  // namespace bridge
