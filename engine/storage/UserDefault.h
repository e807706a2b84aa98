// The key-value settings store: yes/no, integer and text values by key, in "UserDefault.sqlite"
// in the writable directory. Every set is written at once, so nothing set is lost on a kill;
// flush() is kept for callers that expect it. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/storage/SqliteDatabase.h"

namespace engine {

class UserDefault {
  public:
    static UserDefault* getInstance();
    // Closes the store; the next getInstance() opens the file again (a restart, for tests and
    // for the hosts after they change the writable directory).
    static void destroyInstance();

    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setStringForKey(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key);
    void deleteValueForKey(const std::string& key);
    void flush() {}

    static std::string fileName() { return "UserDefault.sqlite"; }
    // New settings files are copies of one made now (see SqliteDatabase::prepareFreshFile).
    static bool prepareFreshFile();
    // The store's connection: what its open found, whether it holds data.
    SqliteDatabase& database() { return db_; }
    // The store's file, for attaching it to another connection (empty when it is not open).
    std::string filePath() const { return db_.isOpen() ? db_.path() : ""; }
    // setBoolForKey as one step of a transaction open on another connection, to which this
    // store's file is attached under schemaName. False when the write fails.
    static bool setBoolForKeyWithin(SqliteDatabase& connection, const std::string& schemaName,
                                    const std::string& key, bool value);

  private:
    UserDefault();
    std::optional<std::string> read(const std::string& key);
    void write(const std::string& key, const std::string& value);

    SqliteDatabase db_;
};

}  // namespace engine
