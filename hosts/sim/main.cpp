// kolbaro-sim: the headless host. Runs the game without a display, a sound card or a network,
// takes scripted input and prints what happens as JSON lines; its speed (game time over the
// run's own time) goes to standard error at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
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
    const auto begin = std::chrono::steady_clock::now();
    const std::clock_t processorBegin = std::clock();
    int status = command.run(std::vector<std::string>(args.begin() + 1, args.end()));
    // The run's speed, on standard error so that the event lines stay as they are; on a busy
    // machine the processor time is the steadier measure. --quiet keeps standard error empty,
    // except beside the bot's table, which autoplay prints in any case.
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    const double processor = static_cast<double>(std::clock() - processorBegin) / CLOCKS_PER_SEC;
    const double game = engine::Director::getInstance()->getLifetimeGameTime();
    const bool autoplay = std::find(args.begin(), args.end(), "--autoplay") != args.end();
    if (game > 0 && wall > 0 && processor > 0 && (autoplay || !engine::isLogQuiet()))
        fprintf(stderr,
                "kolbaro-sim: %.1f s of game time in %.3f s (%.3f s of processor): %.0fx real "
                "time (%.0fx by processor time)\n",
                game, wall, processor, game / wall, game / processor);
    // Threads of the network client and the push plug-in stop before the libraries they use
    // are torn down at exit.
    engine::HttpClient::destroyInstance();
    push::PluginRegistry::getInstance()->reset();
    return status;
}
