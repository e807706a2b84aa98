/*
 * Sorts a sub-command's arguments into valued options and flags, answers look-ups on them, and
 * applies the options common to the sub-commands to the engine. parse() must succeed first;
 * applyCommonOptions() then reads the stored values and sets up folders, random generators,
 * language and configuration, stopping at the first step that fails.
 */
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
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued.count(arg) || kCommonValued.count(arg)) {
            // The next argument is taken as the value whatever it looks like, so "--coins -5"
            // stores "-5" and "--seed --quiet" stores "--quiet" as the seed.
            if (i + 1 >= args.size()) {
                fprintf(stderr, "kolbaro-sim: %s needs a value\n", arg.c_str());
                return false;
            }
            // Repeats are kept side by side, in the order given. The increment steps over the
            // value, so the loop does not read it as an option; arg still refers to the name.
            values_.emplace(arg, args[++i]);
        } else if (flags.count(arg) || kCommonFlags.count(arg)) {
            flags_.insert(arg);
        } else {
            fprintf(stderr, "kolbaro-sim: unknown option %s\n", arg.c_str());
            return false;
        }
    }
    return true;
}

std::string Options::get(const std::string& name, const std::string& fallback) const {
    // Which of several equal keys find() yields is not specified, so an option that may repeat is
    // read with getAll().
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

std::vector<std::string> Options::getAll(const std::string& name) const {
    std::vector<std::string> all;
    auto [from, to] = values_.equal_range(name);
    for (auto it = from; it != to; ++it) all.push_back(it->second);
    return all;
}

long long Options::getInt(const std::string& name, long long fallback) const {
    std::string text = get(name);
    // An option not given and one given as an empty string both yield the fallback.
    if (text.empty()) return fallback;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use, so "12x" leaves end at "x" and is
    // refused. The caller then sees only the fallback: play passes -1 for --coins, which its range
    // check rejects.
    if (*end != '\0') {
        fprintf(stderr, "kolbaro-sim: %s wants a whole number, not %s\n", name.c_str(),
                text.c_str());
        return fallback;
    }
    return value;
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
