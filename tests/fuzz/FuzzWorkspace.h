// The files a fuzz target hands its input through: one private directory, made the engine's
// writable path and the first search path, emptied after every input. One per process (the
// targets are single-threaded); the engine log is silenced while it lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class FuzzWorkspace {
  public:
    // The workspace of this process, made on first use.
    static FuzzWorkspace& get();

    // Writes the bytes under name (may contain '/') and returns its full path.
    std::string write(const std::string& name, const uint8_t* data, size_t size);
    std::string write(const std::string& name, const std::string& text);
    // Removes every file of the directory but those whose names start as the settings store's or
    // a kept name (open stores, with their journals); the autorelease pool is drained and the
    // scheduler purged, as at the end of a frame.
    void clear();
    // Files whose names start with this survive clear().
    void keep(const std::string& name) { kept_.push_back(name); }
    const std::string& path() const { return path_; }

  private:
    FuzzWorkspace();
    std::string path_;
    std::vector<std::string> kept_;
};
