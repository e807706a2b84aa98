/*
 * Formats each message into a fixed buffer, strips its trailing newlines, then under one mutex
 * hands the line to the newest capture and, unless quiet, to standard error. Captures form a
 * linked stack through previous_, with currentCapture as its top.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
std::mutex logMutex;
LogCapture* currentCapture = nullptr;
bool quiet = false;
}  // namespace

// The caller must hold logMutex. Locking it here again would deadlock, since std::mutex is not
// recursive.
void appendToCaptures(const std::string& line) {
    if (currentCapture) currentCapture->lines_.push_back(line);
}

void log(const char* format, ...) {
    char buffer[4096];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 4095 characters plus the terminator.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    std::string line(buffer);
    while (!line.empty() && line.back() == '\n') line.pop_back();

    std::lock_guard<std::mutex> lock(logMutex);
    appendToCaptures(line);
    if (!quiet) fprintf(stderr, "%s\n", line.c_str());
}

void setLogQuiet(bool q) {
    std::lock_guard<std::mutex> lock(logMutex);
    quiet = q;
}

bool isLogQuiet() {
    return quiet;
}

LogCapture::LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    previous_ = currentCapture;
    currentCapture = this;
}

LogCapture::~LogCapture() {
    std::lock_guard<std::mutex> lock(logMutex);
    currentCapture = previous_;
}

bool LogCapture::contains(const std::string& text) const {
    for (const auto& line : lines_)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine
