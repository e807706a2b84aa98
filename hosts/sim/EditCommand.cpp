// kolbaro-sim edit --script FILE [--root DIR]: runs an editor script (see
// hosts/editor/EditorScript.h) on the level files of an assets folder (the game's own by default)
// and prints one JSON line per command. Exits 1 when a command failed (a refused save, a bad
// line), 2 on bad options.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "hosts/editor/EditorScript.h"
#include "hosts/sim/Command.h"
#include "hosts/sim/EventLog.h"
#include "hosts/sim/Options.h"

namespace sim {
namespace {

std::string ownBinary() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : "";
}

int edit(const std::vector<std::string>& args) {
    FILE* events = engine::takeStandardOutput();
    Options options;
    if (!options.parse(args, {"--script", "--root"}, {}) || !applyCommonOptions(options)) return 2;
    if (!options.has("--script")) {
        fprintf(stderr, "kolbaro-sim edit: --script FILE (or - for standard input)\n");
        return 2;
    }
    std::stringstream text;
    const std::string script = options.get("--script");
    if (script == "-") {
        text << std::cin.rdbuf();
    } else {
        std::ifstream in(script);
        if (!in) {
            fprintf(stderr, "kolbaro-sim edit: cannot read %s\n", script.c_str());
            return 2;
        }
        text << in.rdbuf();
    }
    editor::EditorScript editor(options.get("--root", KOLBARO_SOURCE_ASSETS), ownBinary(),
                                [events](const std::string& line) {
                                    fprintf(events, "%s\n", line.c_str());
                                    fflush(events);
                                });
    return editor.run(text.str()) == 0 ? 0 : 1;
}

Registration registration("edit", "--script FILE|- [--root ASSETS_DIR] [--quiet]", edit);

}  // namespace
}  // namespace sim
