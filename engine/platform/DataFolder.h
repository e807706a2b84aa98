// Where a host keeps the game's saved data: a folder that lasts (the user's data folder, or one
// named on the command line), or a temporary folder that lives as long as its DataFolder object
// and is removed with everything in it when that object is destroyed. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class DataFolder {
  public:
    // Reads an environment variable; null when it is not set.
    using Environment = std::function<const char*(const char*)>;

    // "$XDG_DATA_HOME/<app>" when XDG_DATA_HOME is an absolute path, else
    // "$HOME/.local/share/<app>"; empty when neither variable helps.
    static std::string userFolder(const std::string& app, const Environment& environment);

    // A fresh folder "<prefix>-XXXXXX" in the system's temporary folder; null (logged) when none
    // can be made.
    static std::unique_ptr<DataFolder> makeTemporary(const std::string& prefix);

    // Creates the folder if needed and checks that a file can be written in it.
    static bool isWritable(const std::string& folder);

    ~DataFolder();
    DataFolder(const DataFolder&) = delete;
    DataFolder& operator=(const DataFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    explicit DataFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

}  // namespace engine
