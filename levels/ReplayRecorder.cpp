/*
 * Appends a game's replay to a file through one private write(), which each public step uses.
 * start() must come first; without an open file the other steps write nothing.
 */
#include "levels/ReplayRecorder.h"

#include "engine/base/Log.h"
#include "game/BoardHash.h"

ReplayRecorder::~ReplayRecorder() {
    if (file_) fclose(file_);
}

bool ReplayRecorder::start(const std::string& path, const Replay& header) {
    // A recording still open is closed here, without an end line.
    if (file_) fclose(file_);
    path_ = path;
    file_ = fopen(path.c_str(), "w");
    if (!file_) {
        engine::log("ReplayRecorder: cannot write the replay %s", path.c_str());
        return false;
    }
    write(header.headerLine());
    return true;
}

void ReplayRecorder::input(const ReplayInput& input) {
    write(Replay::inputLine(input));
}

void ReplayRecorder::check(long long frame, uint64_t hash) {
    write(Replay::checkLine({frame, BoardHash::hex(hash)}));
}

void ReplayRecorder::finish(long long frames) {
    write(Replay::endLine(frames));
    if (file_) fclose(file_);
    file_ = nullptr;
}

void ReplayRecorder::write(const std::string& line) {
    if (!file_) return;
    // Flushing hands each line to the system at once. After a failure the file is closed and file_
    // cleared, so later calls return early and the log line appears once.
    if (fprintf(file_, "%s\n", line.c_str()) < 0 || fflush(file_) != 0) {
        engine::log("ReplayRecorder: writing the replay %s failed; it stops here", path_.c_str());
        fclose(file_);
        file_ = nullptr;
    }
}
