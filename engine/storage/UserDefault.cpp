/*
 * Stores settings as text rows in one SQLite table and converts them on the way in and out.
 * Getters go through read() and fall back to the caller's default; setters go through
 * writeSetting(), which can also write over another connection as part of its transaction. One
 * instance is made on first use and owns the connection until destroyInstance().
 */
#include "engine/storage/UserDefault.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {
// The statement also runs on files that already have the table, hence IF NOT EXISTS. The primary
// key on key is what the ON CONFLICT clause in writeSetting() relies on.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> instance;
    return instance;
}
}  // namespace

UserDefault* UserDefault::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new UserDefault());
    return slot.get();
}

void UserDefault::destroyInstance() {
    // Pointers from an earlier getInstance() are invalid after this and must be fetched again.
    instanceSlot().reset();
}

UserDefault::UserDefault() {
    std::string dir = FileUtils::getInstance()->getWritablePath();
    // SQLite creates a missing file but not a missing folder, so the folder comes first.
    FileUtils::createDirectory(dir);
    // After a failed open the object still works: reads give the defaults and writes are dropped.
    if (!db_.open(dir + fileName(), kSchema))
        log("UserDefault: settings cannot be stored in %s", dir.c_str());
}

bool UserDefault::prepareFreshFile() {
    return SqliteDatabase::prepareFreshFile(kSchema);
}

std::optional<std::string> UserDefault::read(const std::string& key) {
    return db_.queryValue("SELECT value FROM settings WHERE key = ?", {key});
}

namespace {
bool writeSetting(SqliteDatabase& db, const std::string& schemaName, const std::string& key,
                  const std::string& value) {
    // One statement inserts a new key or replaces the value of an existing one. schemaName is
    // joined into the SQL text, so it must be a plain identifier; "main" is SQLite's name for a
    // connection's own file.
    return db.execute("INSERT INTO " + schemaName +
                          ".settings (key, value) VALUES (?, ?) "
                          "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                      {key, value});
}
}  // namespace

void UserDefault::write(const std::string& key, const std::string& value) {
    writeSetting(db_, "main", key, value);
}

bool UserDefault::setBoolForKeyWithin(SqliteDatabase& connection, const std::string& schemaName,
                                      const std::string& key, bool value) {
    // Writes the same words as setBoolForKey(), the only ones getBoolForKey() recognises.
    return writeSetting(connection, schemaName, key, value ? "true" : "false");
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) {
    auto value = read(key);
    if (!value) return defaultValue;
    if (*value == "true") return true;
    if (*value == "false") return false;
    // Other text, such as "1", is not read as a yes or no.
    return defaultValue;
}

int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) {
    auto value = read(key);
    // An empty text has to be caught here: strtol would give 0 with end at the terminator, which
    // looks like a valid number.
    if (!value || value->empty()) return defaultValue;
    // strtol sets errno on overflow but does not clear it, so an older error would otherwise spoil
    // a good value.
    errno = 0;
    char* end = nullptr;
    long number = std::strtol(value->c_str(), &end, 10);
    // The whole text must be a number that fits an int: "12abc" stops at 'a' and "3000000000" is
    // too large, so both give the default.
    if (errno != 0 || *end != '\0' || number < INT32_MIN || number > INT32_MAX) return defaultValue;
    return static_cast<int>(number);
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) {
    auto value = read(key);
    // A stored empty text is returned as it is; the default stands in only when there is no value.
    return value ? *value : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    write(key, value ? "true" : "false");
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
    write(key, std::to_string(value));
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
    write(key, value);
}

bool UserDefault::hasKey(const std::string& key) {
    return read(key).has_value();
}

void UserDefault::deleteValueForKey(const std::string& key) {
    // Deleting a key that is not there changes nothing and is no error.
    db_.execute("DELETE FROM settings WHERE key = ?", {key});
}

}  // namespace engine
