/*
 * Resolves asset names against the search paths and handles the files the game writes. Reads go
 * through fullPathForFilename, so relative names follow the search order and absolute ones bypass
 * it. The static helpers take paths as they are and ignore both the search paths and the writable
 * path. Failures come back as false or an empty string, not as exceptions.
 */
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// Lets callers join a directory and a name by plain concatenation. An empty path stays empty,
// because adding a slash would turn it into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// Only composes the path; nothing is created here. With XDG_DATA_HOME unset and HOME=/home/me it
// gives "/home/me/.local/share/kolbaro/".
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
    searchPaths_.clear();
    for (const auto& path : paths) searchPaths_.push_back(withSlash(path));
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        searchPaths_.insert(searchPaths_.begin(), withSlash(path));
    else
        searchPaths_.push_back(withSlash(path));
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    if (filename.empty()) return "";
    std::error_code ec;
    if (filename.front() == '/') return fs::is_regular_file(filename, ec) ? filename : "";
    for (const auto& dir : searchPaths_) {
        std::string candidate = dir + filename;
        // Only regular files match, so a directory of the same name in an earlier search path does
        // not hide the file.
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !fullPathForFilename(filename).empty();
}

bool FileUtils::getContents(const std::string& filename, std::string& out) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    // out changes only on success, so on failure the caller keeps what it held.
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
    // Assigned only after the directory is known to exist, so a failed call leaves the previous
    // path in use.
    writablePath_ = path;
    return true;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories returns false for a directory that already exists, so the outcome is
    // judged by what is there afterwards.
    return fs::is_directory(path, ec);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
    std::string temporary = fullPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << data;
        // Flushing brings out write errors still hidden in the buffer, while the old file is
        // untouched. The block then closes the stream before the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, fullPath, ec);
    return !ec;
}

std::string FileUtils::keepAside(const std::string& path) {
    std::error_code ec;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string aside = path + ".corrupt" + (n == 1 ? "" : "." + std::to_string(n));
        // symlink_status does not follow links, so even a dangling link counts as a taken name;
        // rename would silently replace it.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        return ec ? "" : aside;
    }
    return "";
}

}  // namespace engine
