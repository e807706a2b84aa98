#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return withSlash(std::string(xdg) + "/kolbaro");
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(std::string(home) + "/.local/share/kolbaro");
    return "./kolbaro-data/";
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

FileUtils::FileUtils() {
    searchPaths_ = {withSlash(KOLBARO_BUILD_ASSETS), withSlash(KOLBARO_SOURCE_ASSETS)};
    writablePath_ = defaultWritablePath();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    snapshot_.reset();
    searchPaths_.clear();
    for (const auto& path : paths) searchPaths_.push_back(withSlash(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    const std::string dir = withSlash(path);
    // A folder searched already before the new place changes no look-up.
    const bool changesLookUps =
        front ? searchPaths_.empty() || searchPaths_.front() != dir
              : std::find(searchPaths_.begin(), searchPaths_.end(), dir) == searchPaths_.end();
    if (changesLookUps) snapshot_.reset();
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
}

std::string FileUtils::findOnDisk(const std::string& filename) const {
    std::error_code ec;
    if (filename.front() == '/') return fs::is_regular_file(filename, ec) ? filename : "";
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + filename;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return "";
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    if (snapshot_) {
        auto listed = snapshot_->fullPaths.find(filename);
        if (listed != snapshot_->fullPaths.end()) return listed->second;
    }
    return findOnDisk(filename);
}

void FileUtils::takeSnapshot(const std::vector<std::string>& keptSuffixes) {
    auto snapshot = std::make_unique<Snapshot>();
    auto kept = [&](const std::string& name) {
        return std::any_of(keptSuffixes.begin(), keptSuffixes.end(), [&](const std::string& s) {
            return name.size() >= s.size() &&
                   name.compare(name.size() - s.size(), s.size(), s) == 0;
        });
    };
    for (const auto& dir : searchPaths_) {
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code fileError;
            if (!fs::is_regular_file(it->path(), fileError)) continue;
            const std::string fullPath = it->path().string();
            if (fullPath.compare(0, dir.size(), dir) != 0) continue;
            const std::string name = fullPath.substr(dir.size());
            // An earlier search path holding the same name wins, as on the disk.
            if (!snapshot->fullPaths.emplace(name, fullPath).second || !kept(name)) continue;
            std::ifstream in(fullPath, std::ios::binary);
            std::ostringstream text;
            if (in && text << in.rdbuf()) snapshot->contents.emplace(fullPath, text.str());
        }
    }
    snapshot_ = std::move(snapshot);
}

std::vector<std::string> FileUtils::snapshotNames() const {
    std::vector<std::string> names;
    if (!snapshot_) return names;
    for (const auto& [name, path] : snapshot_->fullPaths) names.push_back(name);
    return names;
}

void FileUtils::dropSnapshotUnder(const std::string& path) {
    if (!snapshot_) return;
    auto normal = [](const std::string& p) {
        std::error_code ec;
        return fs::absolute(p, ec).lexically_normal().string();
    };
    const std::string written = normal(path);
    for (const auto& dir : searchPaths_) {
        const std::string folder = normal(dir);  // ends with '/'
        if (written.compare(0, folder.size(), folder) == 0) {
            snapshot_.reset();
            return;
        }
    }
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::getContents(const std::string& filename, std::string& out) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    if (snapshot_) {
        auto kept = snapshot_->contents.find(path);
        if (kept != snapshot_->contents.end()) {
            out = kept->second;
            return true;
        }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    getContents(filename, text);
    return text;
}

bool FileUtils::setWritablePath(const std::string& directory) {
    std::string path = withSlash(directory);
    if (!createDirectory(path)) {
        log("FileUtils: cannot create the writable directory %s", path.c_str());
        return false;
    }
    writablePath_ = path;
    return true;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
    getInstance()->dropSnapshotUnder(fullPath);
    std::string temporary = fullPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << data;
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, fullPath, ec);
    return !ec;
}

std::string FileUtils::keepAside(const std::string& path) {
    getInstance()->dropSnapshotUnder(path);
    std::error_code ec;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string aside = path + ".corrupt" + (n == 1 ? "" : "." + std::to_string(n));
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        return ec ? "" : aside;
    }
    return "";
}

}  // namespace engine
