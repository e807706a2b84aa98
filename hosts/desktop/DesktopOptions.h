// The desktop host's command line: "--name value" pairs and bare flags, and the set-up every run
// shares with the simulator (writable directory, seed, language, configuration, quiet logs).
#pragma once

#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"

namespace desktop {

// Read by the hosts' one parser (engine::CommandLine) with the desktop's options.
class DesktopOptions : public engine::CommandLine {
  public:
    DesktopOptions() : CommandLine("kolbaro", " (see --help)") {}
    // False (with a message on stderr) on an unknown option or a missing value.
    bool parse(const std::vector<std::string>& args);
};

// --data-dir (the user's data folder for a window, a temporary folder removed at exit for
// --headless), --seed, --language (default from the locale), --config, --quiet, --profile-server
// (off-screen runs: a closed port on this machine unless one is named).
bool applyCommonOptions(const DesktopOptions& options);

// Parses "WxH" (both 1 to 8192).
bool parseSize(const std::string& text, int* width, int* height);

extern const char* const kUsage;

}  // namespace desktop
