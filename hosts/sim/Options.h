// Command-line options of the simulator's sub-commands: "--name value" pairs and bare flags, read
// by the hosts' one parser (engine::CommandLine) with the options every sub-command takes.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/platform/CommandLine.h"

namespace sim {

class Options : public engine::CommandLine {
  public:
    Options() : CommandLine("kolbaro-sim") {}
    // valued and flags: the sub-command's own options, beside kCommonValued and kCommonFlags.
    // False (with a message on stderr) on a bad line.
    bool parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
               const std::set<std::string>& flags);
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
