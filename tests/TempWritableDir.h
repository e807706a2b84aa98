// A fresh directory under the system's temporary directory, made the engine's writable path for
// one test, and removed with everything in it when the object goes. The settings store is
// reopened in it, so no test sees another's saved values. The writable path is not set back
// (that would create the user's real data directory); every test sets its own.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefault.h"

class TempWritableDir {
  public:
    TempWritableDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kolbaro-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        path_ = made ? made : "";
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(path_);
    }
    ~TempWritableDir() {
        engine::UserDefault::destroyInstance();
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempWritableDir(const TempWritableDir&) = delete;
    TempWritableDir& operator=(const TempWritableDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};
