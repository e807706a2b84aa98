#include "hosts/sim/Options.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/Config.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/SqliteDatabase.h"

namespace sim {

// parse() accepts these beside the names a sub-command passes in, so the command need not list
// them.
const std::set<std::string> kCommonValued{"--seed",   "--data-dir",       "--language",
                                          "--config", "--profile-server", "--assets"};
const std::set<std::string> kCommonFlags{"--quiet"};

bool Options::parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
                    const std::set<std::string>& flags) {
    std::set<std::string> allValued = kCommonValued;
    allValued.insert(valued.begin(), valued.end());
    std::set<std::string> allFlags = kCommonFlags;
    allFlags.insert(flags.begin(), flags.end());
    return CommandLine::parse(args, allValued, allFlags);
}

bool applyCommonOptions(const Options& options) {
    if (options.has("--quiet")) engine::setLogQuiet(true);
    std::string dataDir = options.get("--data-dir");
    if (dataDir.empty()) {
        // A fresh folder per run unless one is named, so runs do not see each other's saves; it
        // is removed when the process exits.
        static std::unique_ptr<engine::DataFolder> temporary;
        // The static pointer keeps the folder alive after this function returns, while the game is
        // still writing to it.
        temporary = engine::DataFolder::makeTemporary("kolbaro-sim");
        if (!temporary) return false;
        dataDir = temporary->path();
        // Nothing of it outlives the run, so its commits need not wait for the disk.
        engine::SqliteDatabase::setWaitForDisk(false);
    }
    // Made absolute, so the path does not depend on the working directory later on.
    if (!engine::FileUtils::getInstance()->setWritablePath(
            std::filesystem::absolute(dataDir).string()))
        return false;
    if (options.has("--assets")) {
        const std::string assets = options.get("--assets");
        // A mistyped folder stops the run here, rather than letting it go on without the level
        // files meant to be tried.
        if (!std::filesystem::is_directory(assets)) {
            fprintf(stderr, "kolbaro-sim: --assets %s is no folder\n", assets.c_str());
            return false;
        }
        engine::FileUtils::getInstance()->addSearchPath(std::filesystem::absolute(assets).string(),
                                                        true);
    }
    // Without --seed the seed is a fixed 1, so plain runs start from the same random state. play()
    // seeds again from the same option just before it builds the board.
    long long seed = options.getInt("--seed", 1);
    engine::random::seedAll(seed);
    if (options.has("--language"))
        engine::Application::setCurrentLanguageCode(options.get("--language"));
    // Headless runs talk to no outside server: the profile server is a closed port on this
    // machine unless one is named.
    engine::Config::getInstance()->setOverride(
        "profileBaseUrl", options.get("--profile-server", "http://127.0.0.1:9/"));
    if (options.has("--config") &&
        !engine::Config::getInstance()->loadOverrides(options.get("--config")))
        return false;
    return true;
}

}  // namespace sim
