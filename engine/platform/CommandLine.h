// A host program's command line: "--name value" pairs and bare flags, read once at start by the
// host's main, and the program's standard output taken for its own lines. Messages about a bad
// line go to stderr under the program's name; nothing here knows which options a host has.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace engine {

class CommandLine {
  public:
    // program names the messages ("kolbaro-sim: unknown option --x"); hint follows the message
    // of an unknown option.
    explicit CommandLine(std::string program, std::string hint = "")
        : program_(std::move(program)), hint_(std::move(hint)) {}

    // valued: the options that take the next argument as their value; flags: those that take
    // none. False (with a message on stderr) on an unknown option or a missing value.
    bool parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
               const std::set<std::string>& flags);
    bool has(const std::string& name) const { return values_.count(name) || flags_.count(name); }
    std::string get(const std::string& name, const std::string& fallback = "") const;
    // Every value of an option that may repeat, in the order given.
    std::vector<std::string> getAll(const std::string& name) const;
    // False (with a message, and out set to fallback) when the value is given but is not a whole
    // number; out is fallback when the option is not given.
    bool getInt(const std::string& name, long long fallback, long long* out) const;
    // The same, the fallback standing for a bad value.
    long long getInt(const std::string& name, long long fallback) const;

    const std::string& program() const { return program_; }

  private:
    std::string program_;
    std::string hint_;
    std::multimap<std::string, std::string> values_;
    std::set<std::string> flags_;
};

// The standard output for the program's own lines (events, paths): a stream on what standard
// output was, while standard output itself goes to stderr from now on, so that nothing else a
// library prints mixes with them. stderr itself when the stream cannot be made.
FILE* takeStandardOutput();

}  // namespace engine
