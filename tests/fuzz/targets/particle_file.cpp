// A particle file, its system run for some frames and one long step.
#include "FuzzWorkspace.h"
#include "engine/base/RefPtr.h"
#include "engine/effects/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("fuzz.plist", data, size);
    engine::RefPtr<engine::ParticleSystem> system(engine::ParticleSystem::create("fuzz.plist"));
    if (system) {
        for (int frame = 0; frame < 8; ++frame) system->update(1.f / 60);
        system->update(5.f);
        system->stopSystem();
        system->update(1.f / 60);
    }
    workspace.clear();
    return 0;
}
