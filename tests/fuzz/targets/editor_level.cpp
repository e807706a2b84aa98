// A level file and its board scene read by the level editor, the level file from the input with
// level 1's scene, or (first byte even) the scene from the input with level 1's level file; what
// the editor writes from it must read back to the same texts.
#include <string>

#include "hosts/editor/LevelDocument.h"
#include "hosts/editor/LevelFiles.h"

namespace {

std::string shipped(const char* name) {
    return editor::LevelFiles::readFile(std::string(KOLBARO_SOURCE_ASSETS) + "/" + name)
        .value_or("");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string level = shipped("json/Level1.json");
    static const std::string scene = shipped("levels/level1.csb");
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool sceneFromInput = size > 0 && !(data[0] & 1);
    std::string sceneText = sceneFromInput ? input.substr(1) : scene;
    auto readScene = [&sceneText](const std::string&, std::string* text) {
        *text = sceneText;
        return true;
    };
    editor::LevelDocument doc;
    if (!editor::readLevel(sceneFromInput ? level : input, readScene, &doc, nullptr)) return 0;
    const std::string levelOut = editor::levelText(doc);
    sceneText = editor::sceneText(doc);
    editor::LevelDocument again;
    if (!editor::readLevel(levelOut, readScene, &again, nullptr) ||
        editor::levelText(again) != levelOut || editor::sceneText(again) != sceneText)
        __builtin_trap();
    return 0;
}
