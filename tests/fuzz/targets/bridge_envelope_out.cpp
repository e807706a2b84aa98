// An envelope to the Java side: the input, cut at zero bytes, gives the message name and the
// keys and texts of its parameters (a dictionary, a nested one and an array). What is written must
// decode back to the same name; a text that is not UTF-8 must stop the message.
#include <cstdlib>
#include <vector>

#include "FuzzWorkspace.h"
#include "platform/bridge/JavaBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkspace::get();
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    bridge::BridgeValue params = bridge::BridgeValue::dictionary();
    bridge::BridgeValue nested = bridge::BridgeValue::dictionary();
    bridge::BridgeValue list = bridge::BridgeValue::array();
    for (size_t i = 1; i + 1 < parts.size(); i += 2) {
        params.set(parts[i], bridge::BridgeValue(parts[i + 1]));
        nested.set(parts[i + 1], bridge::BridgeValue(parts[i]));
        list.append(bridge::BridgeValue(parts[i + 1]));
    }
    params.set("nested", nested);
    params.set("list", list);
    for (const bridge::BridgeValue* with : {static_cast<const bridge::BridgeValue*>(nullptr),
                                            static_cast<const bridge::BridgeValue*>(&params)}) {
        std::string envelope = bridge::JavaBridge::encodeEnvelope(parts[0], with);
        if (envelope.empty()) continue;
        std::string name;
        std::shared_ptr<const bridge::BridgeValue> decoded;
        if (!bridge::JavaBridge::decodeEnvelope(envelope, name, decoded) || name != parts[0])
            std::abort();
    }
    return 0;
}
