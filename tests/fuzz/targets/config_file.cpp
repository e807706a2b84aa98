// The configuration file, and the same text as a file of overrides.
#include "FuzzWorkspace.h"
#include "engine/platform/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("config.json", data, size);
    std::string overrides = workspace.write("overrides.json", data, size);
    auto* config = engine::Config::getInstance();
    config->reset();
    config->getString("gameId");
    config->loadOverrides(overrides);
    config->getString("profileBaseUrl", "https://127.0.0.1/");
    config->reset();
    workspace.clear();
    return 0;
}
