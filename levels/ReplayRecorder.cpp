/*
 * Keeps one file handle open from start() to finish() and sends every line through write(), which
 * drops lines while no file is open. The pointer current lets other code reach the recorder
 * started last without holding it.
 */
#include "levels/ReplayRecorder.h"

#include <fstream>
#include <sstream>

#include "engine/base/Log.h"
#include "game/BoardHash.h"

namespace {
ReplayRecorder* current = nullptr;
}

ReplayRecorder::~ReplayRecorder() {
    if (file_) fclose(file_);
    // Only the recorder that current points at clears it, so destroying an older one leaves a
    // newer recording registered.
    if (current == this) current = nullptr;
}

ReplayRecorder* ReplayRecorder::recording() {
    return current;
}

std::string ReplayRecorder::text() const {
    if (path_.empty()) return "";
    // Reads the file by its path, apart from the handle still open for writing; this works in
    // mid-game because write() flushes each line.
    std::ifstream file(path_, std::ios::binary);
    if (!file) return "";
    std::stringstream all;
    all << file.rdbuf();
    return all.str();
}

bool ReplayRecorder::start(const std::string& path, const Replay& header) {
    if (file_) fclose(file_);
    path_ = path;
    file_ = fopen(path.c_str(), "w");
    if (!file_) {
        engine::log("ReplayRecorder: cannot write the replay %s", path.c_str());
        return false;
    }
    write(header.headerLine());
    current = this;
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
    if (current == this) current = nullptr;
}

void ReplayRecorder::write(const std::string& line) {
    if (!file_) return;
    if (fprintf(file_, "%s\n", line.c_str()) < 0 || fflush(file_) != 0) {
        engine::log("ReplayRecorder: writing the replay %s failed; it stops here", path_.c_str());
        fclose(file_);
        // With no handle, later lines are dropped without another log line and isRecording() turns
        // false; text() can still read what reached the file.
        file_ = nullptr;
    }
}
