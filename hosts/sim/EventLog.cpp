#include "hosts/sim/EventLog.h"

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

// Appends the text as a JSON string: runs that need no escape go in whole.
void appendQuoted(std::string& out, const char* text, size_t size) {
    out += '"';
    size_t plain = 0;  // where the current run of plain characters starts
    for (size_t i = 0; i < size; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text + plain, i - plain);
        plain = i + 1;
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
            default: {
                char buffer[8];
                snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            }
        }
    }
    out.append(text + plain, size - plain);
    out += '"';
}

void appendValue(std::string& out, const Field::second_type& value) {
    struct Visitor {
        std::string& out;
        void operator()(long long v) const { out += std::to_string(v); }
        void operator()(int v) const { out += std::to_string(v); }
        void operator()(double v) const { out += EventLog::number(v); }
        void operator()(float v) const { out += EventLog::number(v); }
        void operator()(bool v) const { out += v ? "true" : "false"; }
        void operator()(const std::string& v) const { appendQuoted(out, v.data(), v.size()); }
        void operator()(const char* v) const {
            const char* text = v ? v : "";
            appendQuoted(out, text, strlen(text));
        }
        void operator()(const RawJson& v) const { out += v.text; }
    };
    std::visit(Visitor{out}, value);
}
}  // namespace

std::string EventLog::number(float value) {
    return shortest(value, 9);
}

std::string EventLog::number(double value) {
    return shortest(value, 17);
}

std::string EventLog::quote(const std::string& text) {
    std::string out;
    appendQuoted(out, text.data(), text.size());
    return out;
}

namespace {

// Appends the members of an object to out (which holds its opening brace and the members
// before): each field whose key is neither among the keys written before nor among the earlier
// fields. A key given again is dropped: JSON readers disagree on which of two equal keys wins.
// An event has a handful of keys, so looking back costs less than a set of them.
void appendMembers(std::string& out, std::initializer_list<const char*> written, const Field* first,
                   const Field* last) {
    for (const Field* field = first; field != last; ++field) {
        const std::string& key = field->first;
        bool again = false;
        for (const char* before : written) again = again || key == before;
        for (const Field* earlier = first; earlier != field && !again; ++earlier)
            again = earlier->first == key;
        if (again) continue;
        if (out.size() > 1) out += ", ";
        appendQuoted(out, key.data(), key.size());
        out += ": ";
        appendValue(out, field->second);
    }
}

}  // namespace

std::string EventLog::object(const std::vector<Field>& fields) {
    std::string out = "{";
    appendMembers(out, {}, fields.data(), fields.data() + fields.size());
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
    std::string line = "{\"frame\": " + std::to_string(frame_) + ", \"event\": ";
    appendQuoted(line, event.data(), event.size());
    appendMembers(line, {"frame", "event"}, first, last);
    line += "}\n";
    fwrite(line.data(), 1, line.size(), out_);
    if (lineByLine) fflush(out_);
}

void EventLog::setLineByLine(bool on) {
    lineByLine = on;
}

}  // namespace sim
