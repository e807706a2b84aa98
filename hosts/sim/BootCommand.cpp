// kolbaro-sim boot --frames N [--seed S] [--data-dir DIR]: runs the launch sequence headless and
// steps N frames of 1/60 s, printing a "scene" event each time the running screen changes.
#include <cstdio>

#include "engine/core/Director.h"
#include "hosts/sim/Command.h"
#include "hosts/sim/EventLog.h"
#include "hosts/sim/Options.h"
#include "hosts/sim/ScreenName.h"
#include "shell/AppDelegate.h"

namespace sim {
namespace {

int boot(const std::vector<std::string>& args) {
    FILE* events = engine::takeStandardOutput();
    Options options;
    if (!options.parse(args, {"--frames"}, {}) || !applyCommonOptions(options)) return 2;
    long long frames = options.getInt("--frames", 600);

    EventLog log(events);
    auto* director = engine::Director::getInstance();
    std::string shown;
    auto report = [&] {
        std::string name = screenName(director->getRunningScene());
        if (!name.empty() && name != shown) {
            shown = name;
            log.emit("scene", {{"name", name}});
        }
    };
    director->setSceneChangeObserver([&](engine::Scene*) { report(); });

    AppDelegate app;
    app.applicationDidFinishLaunching();
    report();
    for (long long f = 1; f <= frames && !director->isEnded(); ++f) {
        log.setFrame(f);
        director->mainLoop(1.f / 60.f);
    }
    director->reset();
    return 0;
}

Registration registration("boot", "--frames N [--seed S] [--data-dir DIR] [--quiet]", boot);

}  // namespace
}  // namespace sim
