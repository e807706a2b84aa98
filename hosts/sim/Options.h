// Command-line options of the simulator's sub-commands: "--name value" pairs and bare flags.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace sim {

class Options {
  public:
    // flags: the options that take no value. False (with a message on stderr) on a bad line.
    bool parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
               const std::set<std::string>& flags);
    bool has(const std::string& name) const { return values_.count(name) || flags_.count(name); }
    std::string get(const std::string& name, const std::string& fallback = "") const;
    // All values given for an option that may repeat.
    std::vector<std::string> getAll(const std::string& name) const;
    long long getInt(const std::string& name, long long fallback) const;

  private:
    std::multimap<std::string, std::string> values_;
    std::set<std::string> flags_;
};

// What every sub-command sets up before the game starts: the writable directory (--data-dir),
// the random generators (--seed), quiet engine logs (--quiet), the device language (--language),
// configuration overrides (--config FILE), the profile server's address (--profile-server URL,
// a closed loopback port by default), a folder of assets searched before the game's own
// (--assets DIR: level files to try out). Returns false on a bad value.
bool applyCommonOptions(const Options& options);
extern const std::set<std::string> kCommonValued;
extern const std::set<std::string> kCommonFlags;

}  // namespace sim
