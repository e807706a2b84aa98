// Built-in configuration: texts by key from "config.json" (found through the search paths),
// read once on first use, each overridable per run (the hosts' --config FILE and tests). Values
// may be secrets: callers never log them.
#pragma once

#include <map>
#include <string>

namespace engine {

class Config {
  public:
    static Config* getInstance();

    // The text under key; the fallback when the key is missing or not a text.
    std::string getString(const std::string& key, const std::string& fallback = "");
    void setOverride(const std::string& key, const std::string& value);
    // Reads every text member of a JSON object file as an override. False (logged) when the
    // file is missing or not such an object.
    bool loadOverrides(const std::string& path);
    // Forgets the loaded file and the overrides; the next look-up reads the file again.
    void reset();

  private:
    void loadIfNeeded();
    bool loaded_ = false;
    std::map<std::string, std::string> values_;
    std::map<std::string, std::string> overrides_;
};

}  // namespace engine
