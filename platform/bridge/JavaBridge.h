// The message bridge between the game and the application's Java side. Outgoing messages become
// one envelope text handed to the Java side; incoming envelopes go to the first handler
// registered under their name, run at the next frame on the main thread (a paused target too).
// A target does not hold a reference here: it removes its group before it is destroyed.
// Registration and sending on the main thread; receiveMessage from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/bridge/BridgeValue.h"
#include "platform/bridge/JavaSide.h"

namespace engine {
class Node;
}

namespace bridge {

class JavaBridge {
  public:
    // sender is the target; params is null when the message had none, or none that was a
    // dictionary. The parameters live until the handler returns.
    using Handler = std::function<void(engine::Node* sender, const BridgeValue* params)>;

    static JavaBridge* getInstance();

    // Registrations are kept in the order they were made; a message goes to the first of its name.
    void addHandler(const std::string& group, const std::string& name, engine::Node* target,
                    Handler handler);
    // Also stops deliveries already on their way to that group's handlers.
    void removeHandlersInGroup(const std::string& group);
    size_t handlerCount() const { return registrations_.size(); }

    // Fire and forget. Without params the envelope has no "calling_method_params".
    void sendMessage(const std::string& name);
    void sendMessage(const std::string& name, const BridgeValue& params);

    // The native entry of the Java side: any thread. The envelope is read at once; a bad one is
    // logged and dropped. Delivery happens on the main thread at the start of the next frame.
    void receiveMessage(const std::string& envelope);

    // Null installs the stand-in (StandInJavaSide).
    void setJavaSide(std::unique_ptr<JavaSide> javaSide);
    JavaSide* getJavaSide() const { return javaSide_.get(); }

    // Tests: no registrations, the stand-in Java side.
    void reset();

    // Compact JSON, every non-ASCII character written as \u escapes. Empty when a text is not
    // valid UTF-8 (logged).
    static std::string encodeEnvelope(const std::string& name, const BridgeValue* params);
    // False (logged) unless the text is valid UTF-8 and an object with a string
    // "calling_method_name". params is null when the member is missing or not an object; nested
    // objects become dictionaries, arrays arrays, strings, numbers and booleans texts, null an
    // empty text.
    static bool decodeEnvelope(const std::string& envelope, std::string& name,
                               std::shared_ptr<const BridgeValue>& params);

  private:
    JavaBridge();
    void deliver(const std::string& name, std::shared_ptr<const BridgeValue> params);

    struct Registration {
        std::string group;
        std::string name;
        engine::Node* target;
        Handler handler;
        std::shared_ptr<bool> live;  // false once removed: a delivery on its way is dropped
    };
    std::vector<Registration> registrations_;
    std::unique_ptr<JavaSide> javaSide_;
};

}  // namespace bridge
