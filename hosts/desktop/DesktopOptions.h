// The desktop host's command line: "--name value" pairs and bare flags, and the set-up every run
// shares with the simulator (writable directory, seed, language, configuration, quiet logs).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace desktop {

class DesktopOptions {
  public:
    // False (with a message on stderr) on an unknown option or a missing value.
    bool parse(const std::vector<std::string>& args);
    bool has(const std::string& name) const { return values_.count(name) || flags_.count(name); }
    std::string get(const std::string& name, const std::string& fallback = "") const;
    // Every value of an option that may repeat, in the order given.
    std::vector<std::string> getAll(const std::string& name) const;
    // False (with a message) when the value is given but is not a whole number.
    bool getInt(const std::string& name, long long fallback, long long* out) const;

  private:
    std::multimap<std::string, std::string> values_;
    std::set<std::string> flags_;
};

// --data-dir (the user's data folder for a window, a temporary folder removed at exit for
// --headless), --seed, --language (default from the locale), --config, --quiet, --profile-server
// (off-screen runs: a closed port on this machine unless one is named).
bool applyCommonOptions(const DesktopOptions& options);

// Parses "WxH" (both 1 to 8192).
bool parseSize(const std::string& text, int* width, int* height);

extern const char* const kUsage;

}  // namespace desktop
