// One SQLite file opened for the game's saved data. Opening checks the file: one that is not a
// database, fails its integrity check or is empty (zero bytes: cut off, never a file this class
// made) is moved aside (name + ".corrupt") with a log line and a fresh file takes its place, so
// bad data never stops the game; a file this open creates has nothing to check. What the open
// found is kept (found()), for the caller to tell a new player from lost data. Each statement
// commits on its own unless run inside transaction(). Files stay in rollback-journal mode, so a
// transaction that writes to attached files commits in all of them or in none. Main thread only.
#pragma once

#include <sqlite3.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SqliteDatabase {
  public:
    // A bound value of a statement.
    using Value = std::optional<std::string>;
    // What open() found at the path: no file (a new one made), an empty or a damaged file (kept
    // aside, a new one made), or a database, which it opened.
    enum class Found { NOTHING, EMPTY, DAMAGED, DATA };

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Whether commits of files opened from now on wait until the disk holds them (the default).
    // Off only for files in a folder removed at exit: a commit stays whole when the process is
    // killed either way; only an operating-system crash could lose the last commits.
    static void setWaitForDisk(bool wait);

    // Opens (or creates) the file and runs the schema statements. False only when even a fresh
    // file cannot be made.
    bool open(const std::string& path, const std::string& schema);
    // Builds, once in this process, a file with just that schema and keeps its bytes: from then on
    // open() makes a file it has to create as a copy of them, not by running the schema again. For
    // a process that forks many short workers, each making the same new files. False (logged) when
    // no scratch file can be made; open() then builds files as before.
    static bool prepareFreshFile(const std::string& schema);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    Found found() const { return found_; }
    // Whether any table of the open file holds a row.
    bool holdsData();

    // Runs one statement with its parameters bound in order (nullopt binds NULL). For a query,
    // row is called with the text of each column of each row. False on any error, logged.
    bool execute(const std::string& sql, const std::vector<Value>& params = {},
                 const std::function<void(const std::vector<Value>&)>& row = nullptr);
    // The first column of the first row, if any.
    std::optional<std::string> queryValue(const std::string& sql,
                                          const std::vector<Value>& params = {});

    // Runs work inside BEGIN IMMEDIATE / COMMIT; work returning false (or any failed step) rolls
    // everything back. Returns whether the transaction committed.
    bool transaction(const std::function<bool()>& work);

    // Another database file and the schema name (a plain identifier of ours, lower case) under
    // which a transaction reaches it.
    struct Attachment {
        std::string path;
        std::string schemaName;
    };
    // transaction(), with the files attached for its length and detached after it, so that its
    // work can write to them too: the transaction then commits in every file or in none. False
    // (logged) as well when a file cannot be attached; nothing is written then.
    bool transactionAcross(const std::vector<Attachment>& files, const std::function<bool()>& work);

  private:
    bool openFile();
    bool applySchema(const std::string& schema, bool checkFirst);
    bool copyFreshFile(const std::string& schema) const;
    bool createFile(const std::string& schema);
    void moveAside(const char* why);

    sqlite3* db_ = nullptr;
    std::string path_;
    Found found_ = Found::NOTHING;
};

}  // namespace engine
