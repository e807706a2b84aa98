/*
 * Works out where saved data can go and tests whether files can be written there. userFolder only
 * composes a path, while isWritable also creates the folder. Temporary folders come from
 * makeTemporary, and the returned object owns the folder on disk.
 */
#include "engine/platform/DataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace engine {

std::string DataFolder::userFolder(const std::string& app, const Environment& environment) {
    const char* dataHome = environment("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is invalid and is ignored, as the base-directory rules say.
    if (dataHome && dataHome[0] == '/') return (fs::path(dataHome) / app).string();
    const char* home = environment("HOME");
    if (home && home[0] != '\0') return (fs::path(home) / ".local" / "share" / app).string();
    return "";
}

std::unique_ptr<DataFolder> DataFolder::makeTemporary(const std::string& prefix) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer ending in a
    // zero byte.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        log("DataFolder: no temporary folder can be made in %s", base.string().c_str());
        return nullptr;
    }
    // The constructor is private, which rules out make_unique.
    return std::unique_ptr<DataFolder>(new DataFolder(name.data()));
}

bool DataFolder::isWritable(const std::string& folder) {
    if (!FileUtils::createDirectory(folder)) return false;
    std::error_code ec;
    // The process id keeps two processes testing the same folder from removing each other's probe.
    fs::path probe = fs::path(folder) / (".write-test-" + std::to_string(getpid()));
    bool written = static_cast<bool>(std::ofstream(probe) << "ok");
    fs::remove(probe, ec);
    return written;
}

DataFolder::~DataFolder() {
    // The error code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
    if (ec) log("DataFolder: the temporary folder %s could not be removed", path_.c_str());
}

}  // namespace engine
