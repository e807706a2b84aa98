// Reading the game's own JSON: all 60 level files and every scene file, parsed as the readers once
// did (rapidjson's recursive parse), with rapidjson's iterative parse, and with the depth-limited
// parse every reader uses now; and the whole read of each kind of file as the game does it.
#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/JsonReader.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneReader.h"
#include "game/LevelData.h"

using namespace engine;

namespace {

constexpr int kLevels = 60;

// The scene files under the committed assets, by the names the game asks for.
std::vector<std::string> sceneFiles() {
    std::vector<std::string> names;
    const std::filesystem::path root(KOLBARO_SOURCE_ASSETS);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.path().extension() == ".csb")
            names.push_back(std::filesystem::relative(entry.path(), root).string());
    return names;
}

// Every level file and every scene file, read into memory once.
const std::vector<std::string>& texts() {
    static const std::vector<std::string> all = [] {
        std::vector<std::string> read;
        auto* files = FileUtils::getInstance();
        for (int level = 1; level <= kLevels; ++level)
            read.push_back(
                files->getStringFromFile("json/Level" + std::to_string(level) + ".json"));
        for (const std::string& scene : sceneFiles())
            read.push_back(files->getStringFromFile(scene));
        return read;
    }();
    return all;
}

}  // namespace

static void BM_ParseAssetsRecursive(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : texts()) {
            rapidjson::Document doc;
            doc.Parse(text.data(), text.size());
            benchmark::DoNotOptimize(doc.HasParseError());
        }
}
BENCHMARK(BM_ParseAssetsRecursive)->Unit(benchmark::kMillisecond);

static void BM_ParseAssetsIterative(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : texts()) {
            rapidjson::Document doc;
            doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
            benchmark::DoNotOptimize(doc.HasParseError());
        }
}
BENCHMARK(BM_ParseAssetsIterative)->Unit(benchmark::kMillisecond);

static void BM_ParseAssetsDepthLimited(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : texts()) {
            rapidjson::Document doc;
            benchmark::DoNotOptimize(JsonReader::parse(text, doc));
        }
}
BENCHMARK(BM_ParseAssetsDepthLimited)->Unit(benchmark::kMillisecond);

static void BM_ReadAllLevelFiles(benchmark::State& state) {
    setLogQuiet(true);
    for (auto _ : state) {
        for (int level = 1; level <= kLevels; ++level)
            benchmark::DoNotOptimize(LevelData::create(level)->getLevelID());
        AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_ReadAllLevelFiles)->Unit(benchmark::kMillisecond);

static void BM_ReadAllSceneFilesAndTimelines(benchmark::State& state) {
    setLogQuiet(true);
    const std::vector<std::string> scenes = sceneFiles();
    for (auto _ : state) {
        for (const std::string& scene : scenes) {
            benchmark::DoNotOptimize(SceneReader::createNode(scene));
            benchmark::DoNotOptimize(ActionTimeline::create(scene));
        }
        AutoreleasePool::getInstance()->clear();
    }
}
BENCHMARK(BM_ReadAllSceneFilesAndTimelines)->Unit(benchmark::kMillisecond);
