/*
 * Turns script text into the list of steps a run plays. load reads the whole file into a string
 * and hands it to parse, which splits each line into words, picks the step kind by the first word
 * and checks the arguments before it appends the step. A bad line ends the parse through fail,
 * which stores the message and returns false. The steps before that line stay in steps_, so a
 * caller must go by the return value and not by steps().
 */
#include "hosts/sim/RunScript.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sim {

namespace {

// The whole word must be the number: "12" gives 12, while "12x" fails because end stops at the x.
// strtoll reports overflow only through errno, so errno is cleared first.
bool readInteger(const std::string& text, long long& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0';
}

bool readNumber(const std::string& text, float& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtof(text.c_str(), &end);
    return errno == 0 && *end == '\0';
}

// Splits at any whitespace, a trailing carriage return included, so a blank line gives an empty
// list.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> all;
    for (std::string word; in >> word;) all.push_back(word);
    return all;
}

// The text after the first word, without the spaces around it (node names may hold spaces).
std::string rest(const std::string& line, const std::string& first) {
    // The verb is the first word, so the first match is the verb itself, even if the node name
    // repeats it. "tap-node  Play Button " gives "Play Button".
    size_t start = line.find(first) + first.size();
    size_t from = line.find_first_not_of(" \t", start);
    if (from == std::string::npos) return "";
    size_t to = line.find_last_not_of(" \t\r");
    return line.substr(from, to - from + 1);
}

}  // namespace

engine::KeyCode RunScript::keyNamed(const std::string& name) {
    if (name == "back") return engine::KeyCode::KEY_BACK;
    if (name == "escape") return engine::KeyCode::KEY_ESCAPE;
    if (name == "backspace") return engine::KeyCode::KEY_BACKSPACE;
    if (name == "space") return engine::KeyCode::KEY_SPACE;
    if (name == "enter") return engine::KeyCode::KEY_ENTER;
    return engine::KeyCode::KEY_NONE;
}

// Returns false so that parse can store the error and stop in one statement.
bool RunScript::fail(int line, const std::string& message) {
    error_ = "line " + std::to_string(line) + ": " + message;
    return false;
}

bool RunScript::parse(const std::string& text) {
    steps_.clear();
    error_.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        std::vector<std::string> w = words(line);
        // The empty test must come first, since w[0] exists only when there is a word. An indented
        // '#' also starts a comment.
        if (w.empty() || w[0][0] == '#') continue;
        RunStep step;
        step.line = number;
        const std::string& verb = w[0];
        if (verb == "wait") {
            step.kind = RunStep::Kind::WAIT;
            step.frames = 1;
            if (w.size() > 2 ||
                (w.size() == 2 && (!readInteger(w[1], step.frames) || step.frames < 0)))
                return fail(number, "wait takes one whole number of frames, 0 or more");
        } else if (verb == "tap") {
            step.kind = RunStep::Kind::TAP;
            if (w.size() != 3 || !readNumber(w[1], step.point.x) || !readNumber(w[2], step.point.y))
                return fail(number, "tap takes two numbers, X and Y");
        } else if (verb == "tap-node") {
            step.kind = RunStep::Kind::TAP_NODE;
            step.name = rest(line, verb);
            if (step.name.empty()) return fail(number, "tap-node takes a node name");
        } else if (verb == "key") {
            step.kind = RunStep::Kind::KEY;
            if (w.size() != 2 || keyNamed(w[1]) == engine::KeyCode::KEY_NONE)
                return fail(number, "key takes one of back, escape, backspace, space, enter");
            step.name = w[1];
            step.key = keyNamed(w[1]);
        } else if (verb == "wait-event") {
            // The name is a single word here, because a third word is read as the seconds:
            // "wait-event login 45" waits up to 45 s for "login".
            step.kind = RunStep::Kind::WAIT_EVENT;
            step.frames = 30;
            if (w.size() < 2 || w.size() > 3 ||
                (w.size() == 3 &&
                 (!readInteger(w[2], step.frames) || step.frames < 1 || step.frames > 600)))
                return fail(number, "wait-event takes an event name and 1 to 600 seconds");
            step.name = w[1];
        } else if (verb == "autoplay") {
            step.kind = RunStep::Kind::AUTOPLAY;
            if (w.size() != 1) return fail(number, "autoplay takes nothing more");
        } else {
            return fail(number, "unknown step \"" + verb + "\"");
        }
        steps_.push_back(step);
    }
    return true;
}

bool RunScript::load(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        // parse has not run at this point, so steps_ keeps whatever it held before.
        error_ = "cannot read " + file;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

}  // namespace sim
