// Test support: a fresh writable directory for one test, with the level-progression package and
// the level catalogue reset before and after, and the asset search paths put back afterwards. The
// writable directory is removed at the end and not restored: every test sets its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "levels/LevelManager.h"
#include "platform/levels/LevelProgress.h"

class ProgressSandbox : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kolbaro-levels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        auto* files = engine::FileUtils::getInstance();
        searchPaths_ = files->getSearchPaths();
        ASSERT_TRUE(files->setWritablePath(dir_));
        restart();
    }

    void TearDown() override {
        engine::AutoreleasePool::getInstance()->clear();
        progression::LevelProgress::destroyInstance();
        LevelManager::destroyInstance();
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(searchPaths_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // What a process restart does to the package: the file is closed, the next use opens it.
    static void restart() {
        engine::AutoreleasePool::getInstance()->clear();
        progression::LevelProgress::destroyInstance();
        LevelManager::destroyInstance();
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

  private:
    std::string dir_;
    std::vector<std::string> searchPaths_;
};
