// The engine's log: printf-style debug lines on standard error, one line per call. A test can
// capture the lines with a LogCapture, which holds them while it lives.
#pragma once

#include <string>
#include <vector>

namespace engine {

// Writes one line (a trailing newline is added when missing).
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Silences the standard-error output (captures still receive lines); the hosts' --quiet.
void setLogQuiet(bool quiet);
bool isLogQuiet();

// While alive, every log line is also appended to lines(). Captures nest; the newest gets lines.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // True when some line contains the text.
    bool contains(const std::string& text) const;
    void clear() { lines_.clear(); }

  private:
    friend void appendToCaptures(const std::string& line);
    std::vector<std::string> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace engine
