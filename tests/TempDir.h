// A fresh writable directory for one test, removed afterwards; the settings store is reopened
// in it so no test sees another's saved values.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefault.h"

class TempWritableDir {
  public:
    TempWritableDir() {
        char pattern[] = "/tmp/kolbaro-test-XXXXXX";
        path_ = mkdtemp(pattern);
        engine::UserDefault::destroyInstance();
        engine::FileUtils::getInstance()->setWritablePath(path_);
    }
    ~TempWritableDir() {
        engine::UserDefault::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};
