// A string file, read as both the string table (either language) and the leaderboard table.
#include "FuzzWorkspace.h"
#include "common/LanguageManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto& workspace = FuzzWorkspace::get();
    workspace.write("json/english.json", data, size);
    workspace.write("json/ru.json", data, size);
    workspace.write("json/leaderboard.json", data, size);
    LanguageManager::destroyInstance();
    auto* strings = LanguageManager::getInstance();
    strings->getStringForKey("play");
    for (int index = -1; index < 3; ++index) strings->getLeaderboardString(index);
    LanguageManager::destroyInstance();
    workspace.clear();
    return 0;
}
