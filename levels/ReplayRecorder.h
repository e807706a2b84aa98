// Writes one game's replay file as the game goes: the header when it starts, then each input and
// board hash the moment it is noted, flushed line by line, so a game that crashes keeps its replay
// up to that moment. Owned by the host that plays the game; it writes nothing after finish().
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "levels/Replay.h"

class ReplayRecorder {
  public:
    ReplayRecorder() = default;
    ~ReplayRecorder();
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Opens (replaces) the file and writes the header; false, with a log line, when it cannot.
    bool start(const std::string& path, const Replay& header);
    bool isRecording() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    void input(const ReplayInput& input);
    void check(long long frame, uint64_t hash);
    // Writes the game's length and closes the file.
    void finish(long long frames);

    // The recorder writing a game now (the last one started and not yet finished), or null: the
    // results screen sends a won game's replay with its score.
    static ReplayRecorder* recording();
    // The file's lines written so far; empty when it cannot be read.
    std::string text() const;

  private:
    void write(const std::string& line);

    FILE* file_ = nullptr;
    std::string path_;
};
