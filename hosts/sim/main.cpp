// kolbaro-sim: the headless host. Runs the game without a display, a sound card or a network,
// takes scripted input and prints what happens as JSON lines.
#include <cstdio>

#include "engine/network/HttpClient.h"
#include "hosts/sim/Command.h"
#include "platform/push/PluginRegistry.h"

namespace sim {
std::map<std::string, CommandInfo>& commands() {
    static std::map<std::string, CommandInfo> all;
    return all;
}
}  // namespace sim

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || !sim::commands().count(args[0])) {
        fprintf(stderr, "usage:\n");
        for (const auto& [name, info] : sim::commands())
            fprintf(stderr, "  kolbaro-sim %s %s\n", name.c_str(), info.usage.c_str());
        return 2;
    }
    auto& command = sim::commands()[args[0]];
    int status = command.run(std::vector<std::string>(args.begin() + 1, args.end()));
    // Threads of the network client and the push plug-in stop before the libraries they use
    // are torn down at exit.
    engine::HttpClient::destroyInstance();
    push::PluginRegistry::getInstance()->reset();
    return status;
}
