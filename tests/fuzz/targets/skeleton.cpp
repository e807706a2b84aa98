// A skeleton file (with a fixed atlas), each of its animations played for a while.
#include "FuzzWorkspace.h"
#include "engine/base/RefPtr.h"
#include "engine/effects/SkeletonAnimation.h"

// The input goes through a file because the skeleton is loaded by name; the atlas is written again
// for each input, as clear() removes it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("fuzz.json", data, size);
    workspace.write("fuzz.atlas", std::string("cook.png\nsize: 64,64\n"));
    engine::RefPtr<engine::SkeletonAnimation> skeleton(
        engine::SkeletonAnimation::createWithJsonFile("fuzz.json", "fuzz.atlas"));
    if (skeleton) {
        for (const std::string& name : skeleton->getAnimationNames()) {
            skeleton->setAnimation(0, name, false);
            skeleton->addAnimation(0, name, true, 0.5f);
            for (int frame = 0; frame < 3; ++frame) skeleton->update(1.f / 60);
            // A single step of 1000 seconds goes far past the 0.5 delay given to the queued
            // looping copy.
            skeleton->update(1000.f);
        }
    }
    workspace.clear();
    return 0;
}
