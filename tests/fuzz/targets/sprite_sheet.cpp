// A sprite sheet, loaded into the sprite-frame cache and its frames looked up.
#include "FuzzWorkspace.h"
#include "engine/sprites/SpriteFrameCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("fuzz.plist", data, size);
    auto* cache = engine::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile("fuzz.plist");
    cache->getSpriteFrameByName("frame");
    cache->removeAll();
    workspace.clear();
    return 0;
}
