/*
 * Stores the options and flags found in an argument list and answers look-ups from them; a
 * separate function sets the program's standard output aside. Parsing has to come first, since the
 * look-ups read what it stored. It stops at the first bad argument and keeps what it had stored by
 * then.
 */
#include "engine/platform/CommandLine.h"

#include <unistd.h>

#include <cstdlib>

namespace engine {

bool CommandLine::parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
                        const std::set<std::string>& flags) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (valued.count(arg)) {
            if (i + 1 >= args.size()) {
                fprintf(stderr, "%s: %s needs a value\n", program_.c_str(), arg.c_str());
                return false;
            }
            // The next argument is taken as it stands, even if it looks like an option: with
            // "--out" valued, "--out --x" stores "--x". The multimap keeps repeats side by side.
            values_.emplace(arg, args[++i]);
        } else if (flags.count(arg)) {
            flags_.insert(arg);
        } else {
            fprintf(stderr, "%s: unknown option %s%s\n", program_.c_str(), arg.c_str(),
                    hint_.c_str());
            return false;
        }
    }
    return true;
}

std::string CommandLine::get(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

std::vector<std::string> CommandLine::getAll(const std::string& name) const {
    std::vector<std::string> all;
    auto [from, to] = values_.equal_range(name);
    for (auto it = from; it != to; ++it) all.push_back(it->second);
    return all;
}

bool CommandLine::getInt(const std::string& name, long long fallback, long long* out) const {
    *out = fallback;
    const std::string text = get(name);
    if (text.empty()) return true;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Text left after the digits refuses the value: "12x" stops at "x" and out keeps the fallback.
    if (*end != '\0') {
        fprintf(stderr, "%s: %s wants a whole number, not %s\n", program_.c_str(), name.c_str(),
                text.c_str());
        return false;
    }
    *out = value;
    return true;
}

long long CommandLine::getInt(const std::string& name, long long fallback) const {
    long long value = fallback;
    getInt(name, fallback, &value);
    return value;
}

FILE* takeStandardOutput() {
    // Flushed first, or lines still buffered would come out on stderr; the copy must likewise be
    // made before dup2 replaces the descriptor.
    fflush(stdout);
    const int own = dup(STDOUT_FILENO);
    dup2(STDERR_FILENO, STDOUT_FILENO);
    FILE* out = own >= 0 ? fdopen(own, "w") : nullptr;
    return out ? out : stderr;
}

}  // namespace engine
