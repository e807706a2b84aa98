// The protocol of a push-notification plug-in: initialisation with the service's application id,
// the sender number and a notification handler; tags; the device's ids through a callback.
// Handlers may be called on any thread: whoever receives them hands their work to the main thread.
#pragma once

#include <functional>
#include <string>

#include "platform/push/PluginProtocol.h"

namespace push {

class PushPlugin : public PluginProtocol {
  public:
    using NotificationHandler =
        std::function<void(const char* message, const char* additionalData, bool isActive)>;
    using IdsHandler = std::function<void(const char* userId, const char* registrationId)>;

    // appId and senderId are configuration secrets: a plug-in never logs them.
    virtual void init(const std::string& appId, const std::string& senderId,
                      NotificationHandler handler) = 0;
    virtual void sendTag(const std::string& key, const std::string& value) = 0;
    // Reports the user id and the registration id once, later, possibly on another thread.
    virtual void getIds(IdsHandler handler) = 0;
};

}  // namespace push
