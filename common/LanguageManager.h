// The texts the game puts on screen itself, in the device's language (Russian for "ru", English
// otherwise), and the Play Games leaderboard ids. Both tables are read once, on the first
// getInstance(); a look-up never fails: what is missing or not a text reads as "" with a log line.
// Main thread only.
#pragma once

#include <rapidjson/document.h>

#include <string>

class LanguageManager {
  public:
    // Creates and loads the instance on the first call.
    static LanguageManager* getInstance();
    // Drops the instance; the next getInstance() reads the device language and the files again
    // (tests, and a host that changes the language).
    static void destroyInstance();

    // The text of member key of the string table.
    std::string getStringForKey(std::string key);
    // The "#text" of element index of the leaderboard table's "resources" / "string" list.
    std::string getLeaderboardString(int index);

    static std::string stringFileForLanguage(const std::string& languageCode);

  private:
    LanguageManager();
    // Reads the file, drops what follows its last "}" and parses it into document. False (logged)
    // when the file is missing or does not parse; the document then stays empty.
    static bool loadDocument(const std::string& file, rapidjson::Document& document);

    static LanguageManager* _instance;
    std::string stringFile_;
    rapidjson::Document strings_;
    rapidjson::Document leaderboards_;
};
