// The base of every plug-in the registry can load by name. The registry owns each loaded
// plug-in for the life of the process; callers keep the pointer and never delete it.
#pragma once

#include <string>

namespace push {

class PluginProtocol {
  public:
    virtual ~PluginProtocol() = default;
    virtual std::string getPluginName() const = 0;
};

}  // namespace push
