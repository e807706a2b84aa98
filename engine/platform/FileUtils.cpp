/*
 * Resolves file names against the ordered search paths, reads whole files, and replaces saved
 * files in one step. A look-up asks the snapshot first, if one was taken, and then the disk;
 * reading takes the resolved path and again prefers bytes kept in the snapshot. The snapshot is
 * therefore shared state that has to be dropped before anything under a search path changes, which
 * the writing and moving functions do through the single instance. Stored folders end with '/', so
 * that a full path is a plain concatenation.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {
// An empty path stays empty; adding the slash would turn it into the root folder.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

// XDG_DATA_HOME wins over HOME, and a variable set to an empty text counts as not set. With
// neither, the folder is relative to the current one.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return withSlash(std::string(xdg) + "/kolbaro");
    if (const char* home = std::getenv("HOME"); home && *home)
        return withSlash(std::string(home) + "/.local/share/kolbaro");
    return "./kolbaro-data/";
}
// The whole file, read with the system's calls so that a failed read (a folder, an I/O error)
// is told from an end of file.
bool readWhole(const std::string& path, std::string& out, int* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = errno;
        return false;
    }
    // Gathered apart from out, so that a read failing halfway leaves the caller's text untouched.
    std::string text;
    char piece[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, piece, sizeof piece);
        if (got > 0) {
            text.append(piece, static_cast<size_t>(got));
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            // errno is saved before close can change it. An interrupted read (EINTR) does not come
            // here but is tried again.
            if (error) *error = errno;
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    out = std::move(text);
    return true;
}

// Why a name found no regular file: an absolute one may name a folder or a device.
int whyNotFound(const std::string& filename) {
    std::error_code ec;
    if (filename.empty() || filename.front() != '/') return ENOENT;
    const fs::file_status status = fs::status(filename, ec);
    if (!fs::exists(status)) return ENOENT;
    // Something that exists but is neither a folder nor a regular file, such as /dev/null, gives
    // EINVAL.
    return fs::is_directory(status) ? EISDIR : EINVAL;
}

// write may take just a part of the data: if 4 of 10 bytes were taken, the next call starts at
// offset 4 with 6 left. An interrupted call is repeated.
bool writeAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t wrote = ::write(fd, data.data() + done, data.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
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
    // With the paths A/ and B/, adding A/ in front or B/ at the back keeps the snapshot. Adding B/
    // in front drops it, since files of B/ then hide those of A/ with the same name.
    if (changesLookUps) snapshot_.reset();
    if (front)
        searchPaths_.insert(searchPaths_.begin(), dir);
    else
        searchPaths_.push_back(dir);
}

// filename must not be empty, as its first character is read at once; fullPathForFilename checks
// this before calling.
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
    // A listed name is answered without checking that the file is still there. Absolute names are
    // not among the keys, which are relative to a search path, so they go on to the disk.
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
        // An error ends the listing of this search path alone; the next one is still read, and
        // names missed here are looked up on the disk later.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            std::error_code fileError;
            if (!fs::is_regular_file(it->path(), fileError)) continue;
            const std::string fullPath = it->path().string();
            if (fullPath.compare(0, dir.size(), dir) != 0) continue;
            // The key is what findOnDisk would append to the folder: "/assets/ui/a.png" under
            // "/assets/" is listed as "ui/a.png".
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
    // Both sides are made absolute and normal before they are compared, so
    // "/data/../assets/a.json" counts as under "/assets/". The folder's closing slash keeps
    // "/assets2/a.json" from matching.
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

bool FileUtils::getContents(const std::string& filename, std::string& out, int* error) const {
    std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        if (error) *error = whyNotFound(filename);
        return false;
    }
    // Contents are keyed by full path, so a file named by its absolute path also gets its kept
    // bytes.
    if (snapshot_) {
        auto kept = snapshot_->contents.find(path);
        if (kept != snapshot_->contents.end()) {
            out = kept->second;
            return true;
        }
    }
    return readWhole(path, out, error);
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
    std::string text;
    getContents(filename, text);
    return text;
}

bool FileUtils::setWritablePath(const std::string& directory) {
    std::string path = withSlash(directory);
    // The previous writable path stays in force when the new folder cannot be made.
    if (!createDirectory(path)) {
        log("FileUtils: cannot create the writable directory %s", path.c_str());
        return false;
    }
    writablePath_ = path;
    return true;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::error_code ec;
    // The result of create_directories is ignored because it is also false for a folder that was
    // there already; the check below decides.
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

bool FileUtils::writeStringToFile(const std::string& data, const std::string& fullPath) {
    getInstance()->dropSnapshotUnder(fullPath);
    // A name of its own per call: two writers of one file never share a temporary.
    static std::atomic<unsigned> calls{0};
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = fullPath + ".tmp-" + std::to_string(::getpid()) + "-" +
                    std::to_string(calls.fetch_add(1));
        // O_EXCL refuses a name already taken, for instance by a temporary left from an earlier
        // process with the same id. The loop then tries the next number; any other error gives up
        // at once.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    // The data has to reach the disk before the rename, or a crash could leave the final name on
    // an incomplete file.
    bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    // close stands first in the condition so that it runs after a failed write too.
    written = ::close(fd) == 0 && written;
    written = written && ::rename(temporary.c_str(), fullPath.c_str()) == 0;
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // The rename itself lasts once the folder is on the disk too.
    const std::string folder = fs::path(fullPath).parent_path().string();
    const int dir =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new file is already in place here, so a folder that cannot be opened or flushed does not
    // turn the result into a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::string FileUtils::keepAside(const std::string& path) {
    // A listed name would otherwise still lead to the old place after the move.
    getInstance()->dropSnapshotUnder(path);
    std::error_code ec;
    for (unsigned n = 1; n < 100000; ++n) {
        std::string aside = path + ".corrupt" + (n == 1 ? "" : "." + std::to_string(n));
        // symlink_status looks at the link itself, so a link that points nowhere also counts as a
        // taken name.
        if (fs::exists(fs::symlink_status(aside, ec))) continue;
        fs::rename(path, aside, ec);
        return ec ? "" : aside;
    }
    return "";
}

}  // namespace engine
