// A level file, read as the game reads level 1.
#include "FuzzWorkspace.h"
#include "game/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("json/Level1.json", data, size);
    LevelData::create(1);
    workspace.clear();
    return 0;
}
