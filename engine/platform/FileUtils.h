// Finding and reading the game's files: an ordered list of search paths for assets (first match
// wins) and one writable directory for everything the game saves. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
  public:
    static FileUtils* getInstance();

    // Defaults: the build tree's generated assets, then the committed assets.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // The full path of the first search path that holds the file; an absolute path that exists is
    // returned as it is. Empty when the file is nowhere.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // The whole file as text; empty when it cannot be read.
    std::string getStringFromFile(const std::string& filename) const;
    // Like getStringFromFile, but tells a missing file from an empty one. When it returns false,
    // error (when given) receives why: ENOENT for a file that is not there, EISDIR or EINVAL for
    // a folder or another kind of file at an absolute name, else the errno of the open or read
    // that failed (EACCES, EIO, ...).
    bool getContents(const std::string& filename, std::string& out, int* error = nullptr) const;

    // Ends with '/'. Created when set.
    std::string getWritablePath() const { return writablePath_; }
    bool setWritablePath(const std::string& directory);

    // Lists every file under the search paths once, for a process whose asset folders stay as
    // they are while it runs (a forking simulator takes it before its first worker): from then on
    // a listed name is found without asking the disk, and a listed file whose name ends in one of
    // keptSuffixes reads as the bytes it had when listed. Names it does not list are looked up on
    // the disk as before. Dropped by a change of the search paths that can change a look-up, and
    // by a write through this class to a file under one of them.
    void takeSnapshot(const std::vector<std::string>& keptSuffixes);
    bool hasSnapshot() const { return snapshot_ != nullptr; }
    // The names the snapshot lists (relative to their search path), in no order; empty without one.
    std::vector<std::string> snapshotNames() const;
    // The folder the host meant to save in but could not write (the game then saves nothing
    // that outlasts the run and says so); empty when saving works.
    const std::string& getUnwritableDataFolder() const { return unwritableDataFolder_; }
    void setUnwritableDataFolder(const std::string& folder) { unwritableDataFolder_ = folder; }

    // Writes the whole file at once: a new temporary file beside it, written, flushed to the disk
    // (fsync) and renamed over it, then the folder flushed; a crash leaves the old file or the
    // new one, never a part. On failure the old file stays and no temporary is left.
    static bool writeStringToFile(const std::string& data, const std::string& fullPath);
    static bool createDirectory(const std::string& path);
    // Moves a damaged file out of the way under the first free name of path + ".corrupt",
    // ".corrupt.2", ".corrupt.3", ...: no earlier copy is ever replaced. The new name, or empty
    // when the file could not be moved (it is left where it was).
    static std::string keepAside(const std::string& path);

  private:
    struct Snapshot {
        std::unordered_map<std::string, std::string> fullPaths;  // by name
        std::unordered_map<std::string, std::string> contents;   // by full path
    };

    FileUtils();
    std::string findOnDisk(const std::string& filename) const;
    void dropSnapshotUnder(const std::string& path);

    std::unique_ptr<Snapshot> snapshot_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    std::string unwritableDataFolder_;
};

}  // namespace engine
