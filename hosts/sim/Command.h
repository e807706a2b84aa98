// The simulator's sub-commands ("boot", "play", "run", ...). Each registers itself by name with a
// static Registration in its own file; main() picks one by the first argument.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

using CommandMain = std::function<int(const std::vector<std::string>& args)>;

struct CommandInfo {
    std::string usage;
    CommandMain run;
};

std::map<std::string, CommandInfo>& commands();

struct Registration {
    Registration(const std::string& name, const std::string& usage, CommandMain run) {
        commands()[name] = {usage, std::move(run)};
    }
};

}  // namespace sim
