// An envelope from the Java side, decoded; what it decodes to is written back and decoded again,
// and must come back the same.
#include <cstdlib>

#include "FuzzWorkspace.h"
#include "platform/bridge/JavaBridge.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzWorkspace::get();
    const std::string envelope(reinterpret_cast<const char*>(data), size);
    std::string name;
    std::shared_ptr<const bridge::BridgeValue> params;
    if (!bridge::JavaBridge::decodeEnvelope(envelope, name, params)) return 0;
    std::string again = bridge::JavaBridge::encodeEnvelope(name, params.get());
    if (again.empty()) return 0;  // a text that is not UTF-8 is not sent
    std::string name2;
    std::shared_ptr<const bridge::BridgeValue> params2;
    if (!bridge::JavaBridge::decodeEnvelope(again, name2, params2) || name2 != name) std::abort();
    if (bridge::JavaBridge::encodeEnvelope(name2, params2.get()) != again) std::abort();
    return 0;
}
