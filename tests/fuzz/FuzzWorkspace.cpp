#include "FuzzWorkspace.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"
#include "engine/platform/FileUtils.h"
#include "engine/storage/UserDefault.h"

FuzzWorkspace& FuzzWorkspace::get() {
    static FuzzWorkspace workspace;
    return workspace;
}

FuzzWorkspace::FuzzWorkspace() {
    // Memory-backed when the machine has it: the stores sync every commit.
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
    std::string pattern = (base / "kolbaro-fuzz-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) {
        std::perror("FuzzWorkspace: mkdtemp");
        std::abort();
    }
    path_ = made;
    engine::setLogQuiet(true);
    engine::FileUtils::getInstance()->setWritablePath(path_);
    engine::FileUtils::getInstance()->addSearchPath(path_, true);
    // The settings store closes on its own at exit; its folder goes with the rest. The name is
    // kept apart: this object may be gone by then.
    static const std::string* folder = new std::string(path_);
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(*folder, ec);
    });
}

std::string FuzzWorkspace::write(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path full = std::filesystem::path(path_) / name;
    std::error_code ec;
    std::filesystem::create_directories(full.parent_path(), ec);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return full.string();
}

std::string FuzzWorkspace::write(const std::string& name, const std::string& text) {
    return write(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void FuzzWorkspace::clear() {
    engine::AutoreleasePool::getInstance()->clear();
    // A frame's end: the scheduler lets go of the entries of nodes that are gone.
    engine::Director::getInstance()->getScheduler()->update(0.f);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(path_, ec)) {
        // The settings store stays open between inputs, with its journal.
        const std::string name = entry.path().filename().string();
        if (name.rfind(engine::UserDefault::fileName(), 0) == 0) continue;
        bool kept = false;
        for (const std::string& prefix : kept_) kept = kept || name.rfind(prefix, 0) == 0;
        if (kept) continue;
        std::filesystem::remove_all(entry.path(), ec);
    }
}
