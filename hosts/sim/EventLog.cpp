#include "hosts/sim/EventLog.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace sim {

namespace {
bool lineByLine = true;

template <typename T>
std::string shortest(T value, int maxDigits) {
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    // Whole numbers print as integers ("70", not "7e+01").
    if (value == std::trunc(value) && std::fabs(value) < 1e15) {
        snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
        return buffer;
    }
    for (int digits = 1; digits <= maxDigits; ++digits) {
        snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        T back = static_cast<T>(std::strtod(buffer, nullptr));
        if (back == value) break;
    }
    return buffer;
}

std::string valueText(const Field::second_type& value) {
    struct Visitor {
        std::string operator()(long long v) const { return std::to_string(v); }
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(double v) const { return EventLog::number(v); }
        std::string operator()(float v) const { return EventLog::number(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(const std::string& v) const { return EventLog::quote(v); }
        std::string operator()(const char* v) const { return EventLog::quote(v ? v : ""); }
        std::string operator()(const RawJson& v) const { return v.text; }
    };
    return std::visit(Visitor{}, value);
}
}  // namespace

std::string EventLog::number(float value) {
    return shortest(value, 9);
}

std::string EventLog::number(double value) {
    return shortest(value, 17);
}

std::string EventLog::quote(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

std::string EventLog::object(const std::vector<Field>& fields) {
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        const auto& [key, value] = fields[i];
        // A key given again is dropped: JSON readers disagree on which of two equal keys wins.
        // An event has a handful of keys, so looking back costs less than a set of them.
        bool again = false;
        for (size_t j = 0; j < i && !again; ++j) again = fields[j].first == key;
        if (again) continue;
        if (out.size() > 1) out += ", ";
        out += quote(key);
        out += ": ";
        out += valueText(value);
    }
    out += '}';
    return out;
}

void EventLog::emit(const std::string& event, std::initializer_list<Field> fields) {
    emit(event, fields.begin(), fields.end());
}

void EventLog::emit(const std::string& event, const std::vector<Field>& fields) {
    emit(event, fields.data(), fields.data() + fields.size());
}

void EventLog::emit(const std::string& event, const Field* first, const Field* last) {
    std::vector<Field> all;
    all.reserve(2 + static_cast<size_t>(last - first));
    all.push_back({"frame", frame_});
    all.push_back({"event", event});
    all.insert(all.end(), first, last);
    std::string line = object(all);
    line += '\n';
    fwrite(line.data(), 1, line.size(), out_);
    if (lineByLine) fflush(out_);
}

void EventLog::setLineByLine(bool on) {
    lineByLine = on;
}

FILE* takeStandardOutput() {
    fflush(stdout);
    int events = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    FILE* out = events >= 0 ? fdopen(events, "w") : nullptr;
    return out ? out : stderr;
}

}  // namespace sim
