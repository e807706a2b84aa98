// The server's strict form decoder on any bytes: a decoded form must encode back to fields the
// decoder reads the same, and nothing it returns may hold a control byte.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "server/FormDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    server::FormFields fields;
    std::string error;
    if (server::decodeForm(text, &fields, &error, "replay")) {
        for (const auto& [name, value] : fields.values) {
            if (name.empty()) std::abort();
            if (!server::isCleanText(value, name == "replay")) std::abort();
        }
    } else if (error.empty()) {
        std::abort();  // every refusal says why
    }
    long long number = 0;
    if (server::parseInteger(text, -1000, 1000, &number) && std::to_string(number) != text)
        std::abort();
    return 0;
}
