// The simulator's output: one JSON object per line on the stream it was given, each with the
// frame number and the event name first. Numbers print in the shortest form that reads back as
// the same float. Every key appears once in a line: a field that repeats an earlier key (the
// line's own "frame" and "event" come first) is left out. Standard output carries nothing else.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sim {

// A JSON value already written out as text (for lists and nested objects).
struct RawJson {
    std::string text;
};

using Field =
    std::pair<std::string,
              std::variant<long long, int, double, float, bool, std::string, const char*, RawJson>>;

class EventLog {
  public:
    explicit EventLog(FILE* out) : out_(out) {}
    void setFrame(long long frame) { frame_ = frame; }
    long long frame() const { return frame_; }

    void emit(const std::string& event, std::initializer_list<Field> fields = {});
    void emit(const std::string& event, const std::vector<Field>& fields);

    // Each line is flushed as it is written, so that a reader sees the game as it goes; in a
    // process whose reader waits for the end (a difficulty worker), lines leave in blocks.
    static void setLineByLine(bool lineByLine);

    static std::string number(float value);
    static std::string number(double value);
    static std::string quote(const std::string& text);
    static std::string object(const std::vector<Field>& fields);

  private:
    void emit(const std::string& event, const Field* first, const Field* last);

    FILE* out_;
    long long frame_ = 0;
};

}  // namespace sim
