/*
 * Opens one SQLite file, repairs the situation when the file is unusable, and runs statements on
 * it. open() looks at the path first: a missing file is created, an empty or damaged one is moved
 * aside and replaced, and one with content is checked before the schema runs. Creation prefers a
 * copy of bytes made earlier by prepareFreshFile() and falls back to running the schema. Queries
 * and transactions go through execute(), which needs an open connection and returns false without
 * one.
 */
#include "engine/storage/SqliteDatabase.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// Read when a connection opens and when a fresh file is copied, so a change does not reach
// connections that are already open.
bool waitForDisk = true;

// Schema -> the bytes of a file that was given that schema and nothing else.
std::map<std::string, std::string>& freshFiles() {
    // Keyed by the whole schema text: two schemas that differ by one space have separate entries.
    static std::map<std::string, std::string> files;
    return files;
}

bool exists(const std::string& path) {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling symbolic link still counts as
    // something at the path.
    return fs::exists(fs::symlink_status(path, ec));
}

// Neither the file nor a journal of it: what open() finds there is a file it makes itself.
bool nothingAt(const std::string& path) {
    return !exists(path) && !exists(path + "-journal") && !exists(path + "-wal");
}

// A file of zero bytes and no journal that could fill it back.
bool emptyAt(const std::string& path) {
    std::error_code ec;
    // An error answers false, so a file whose size cannot be read takes the ordinary open and is
    // not moved aside as empty.
    if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != 0 || ec) return false;
    return !exists(path + "-journal") && !exists(path + "-wal");
}

bool writeAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // write() may take only part of the bytes: if 4096 of 8192 are taken, done becomes 4096
        // and the next round sends the rest from there.
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted call wrote nothing, so the same range is tried again; a result of zero
        // counts as failure, which keeps the loop from spinning.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}
}  // namespace

void SqliteDatabase::setWaitForDisk(bool wait) {
    waitForDisk = wait;
}

SqliteDatabase::~SqliteDatabase() {
    close();
}

void SqliteDatabase::close() {
    // SQLite refuses to close a connection with an unfinalized statement. execute() finalizes its
    // own before returning, so close() must not be called from a row callback.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool SqliteDatabase::openFile() {
    // SQLite reads the content lazily: a file that is no database can open without error here and
    // fail only at the check in applySchema().
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        log("SqliteDatabase: cannot open %s: %s", path_.c_str(),
            db_ ? sqlite3_errmsg(db_) : "out of memory");
        // A failed open usually still yields a handle that has to be closed; its message is read
        // first because it belongs to the handle.
        close();
        return false;
    }
    // A lock held by another connection is waited for up to 2000 ms before a statement fails as
    // busy.
    sqlite3_busy_timeout(db_, 2000);
    if (!waitForDisk) sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    return true;
}

bool SqliteDatabase::applySchema(const std::string& schema, bool checkFirst) {
    if (checkFirst) {
        // A sound file gives the single row "ok". Otherwise the first row describes a problem, or
        // the query fails and there is no value; both count as failure.
        auto check = queryValue("PRAGMA quick_check");
        if (!check || *check != "ok") return false;
    }
    // All of the schema in one transaction: a fresh file gets its tables in one commit, not one
    // commit (and journal) per statement; one that fails is rolled back whole.
    char* error = nullptr;
    // The added semicolon lets a schema end with or without its own. The schema must not begin or
    // commit a transaction itself, as it already runs inside one.
    if (sqlite3_exec(db_, ("BEGIN IMMEDIATE;" + schema + ";COMMIT;").c_str(), nullptr, nullptr,
                     &error) != SQLITE_OK) {
        log("SqliteDatabase: schema of %s failed: %s", path_.c_str(), error ? error : "?");
        sqlite3_free(error);
        // Execution stops at the first failing statement, so COMMIT may not have been reached.
        // Autocommit is off only while a transaction is open; if BEGIN itself failed there is
        // nothing to roll back.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

void SqliteDatabase::moveAside(const char* why) {
    // The connection goes first, so that the file is not renamed or removed under an open handle.
    close();
    std::error_code ec;
    std::string aside = FileUtils::keepAside(path_);
    if (aside.empty()) std::filesystem::remove(path_, ec);
    // Journals belong to the old file. Left in place, they could be applied to the new one, and
    // nothingAt() would keep answering false.
    std::filesystem::remove(path_ + "-journal", ec);
    std::filesystem::remove(path_ + "-wal", ec);
    if (aside.empty())
        log("SqliteDatabase: %s is %s and cannot be moved aside; starting fresh", path_.c_str(),
            why);
    else
        log("SqliteDatabase: %s is %s; kept as %s and starting fresh", path_.c_str(), why,
            aside.c_str());
}

bool SqliteDatabase::copyFreshFile(const std::string& schema) const {
    auto found = freshFiles().find(schema);
    if (found == freshFiles().end()) return false;
    // Written beside the file and linked into place: the file is never seen half written, and
    // one that appeared meanwhile is not replaced.
    const std::string scratch = path_ + ".new";
    const int fd = ::open(scratch.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The bytes reach the disk before the file gets its final name, so after a system crash that
    // name does not stand for unwritten content.
    bool copied = writeAll(fd, found->second) && (!waitForDisk || fsync(fd) == 0);
    // close() stands on the left so that it runs even when writing failed; its own error also
    // spoils the copy.
    copied = ::close(fd) == 0 && copied;
    copied = copied && link(scratch.c_str(), path_.c_str()) == 0;
    // After a successful link both names lead to the same file, so removing this one leaves the
    // data under path_.
    unlink(scratch.c_str());
    return copied;
}

bool SqliteDatabase::createFile(const std::string& schema) {
    // A copy already holds the schema, so opening it is enough. Without stored bytes, or after a
    // failed copy, the schema runs on the file instead.
    if (copyFreshFile(schema)) return openFile();
    return openFile() && applySchema(schema, false);
}

bool SqliteDatabase::open(const std::string& path, const std::string& schema) {
    close();
    path_ = path;
    found_ = Found::NOTHING;
    if (nothingAt(path_)) return createFile(schema);
    if (emptyAt(path_)) {
        // SQLite would take it for a new database: whatever it held is gone, and it is said so.
        found_ = Found::EMPTY;
        moveAside("empty");
        // If the old file or a journal could not be removed, the path is still occupied and
        // whatever is there must pass the check.
        if (nothingAt(path_)) return createFile(schema);
        return openFile() && applySchema(schema, true);
    }
    // When the file cannot be opened at all, found_ stays NOTHING, so the result of open() has to
    // be looked at before found().
    if (!openFile()) return false;
    found_ = Found::DATA;
    if (applySchema(schema, true)) return true;
    found_ = Found::DAMAGED;
    moveAside("damaged");
    if (nothingAt(path_)) return createFile(schema);
    return openFile() && applySchema(schema, true);
}

bool SqliteDatabase::holdsData() {
    // The names are collected first, so the listing statement is finished before the tables are
    // queried.
    std::vector<std::string> tables;
    execute("SELECT name FROM sqlite_master WHERE type = 'table'", {},
            [&](const std::vector<Value>& row) {
                if (row[0]) tables.push_back(*row[0]);
            });
    for (const std::string& table : tables) {
        std::string quoted = "\"";
        // A quote inside a name is doubled, as SQL requires: a"b becomes "a""b".
        for (char c : table) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        auto any = queryValue("SELECT EXISTS (SELECT 1 FROM " + quoted + ")");
        if (any && *any == "1") return true;
    }
    return false;
}

bool SqliteDatabase::prepareFreshFile(const std::string& schema) {
    if (freshFiles().count(schema)) return true;
    std::error_code ec;
    std::string folder = (fs::temp_directory_path(ec) / "kolbaro-fresh-XXXXXX").string();
    // mkdtemp() replaces the X characters in place, so folder holds the real name afterwards.
    if (ec || !mkdtemp(folder.data())) {
        log("SqliteDatabase: no scratch folder for a fresh file in %s", folder.c_str());
        return false;
    }
    std::string bytes;
    SqliteDatabase scratch;
    scratch.path_ = folder + "/fresh.sqlite";
    bool made = scratch.openFile() && scratch.applySchema(schema, false);
    // Closed before the file is read, so the bytes are those of a database at rest with no
    // connection to it.
    scratch.close();
    made = made && FileUtils::getInstance()->getContents(scratch.path_, bytes) && !bytes.empty();
    fs::remove_all(folder, ec);
    if (!made) {
        log("SqliteDatabase: no fresh file could be made in %s", folder.c_str());
        return false;
    }
    freshFiles()[schema] = std::move(bytes);
    return true;
}

bool SqliteDatabase::execute(const std::string& sql, const std::vector<Value>& params,
                             const std::function<void(const std::vector<Value>&)>& row) {
    if (!db_) return false;
    sqlite3_stmt* statement = nullptr;
    // Only the first statement of the text is compiled and anything after it is ignored;
    // applySchema() therefore uses sqlite3_exec for its several statements.
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        log("SqliteDatabase: %s: %s", path_.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        int index = static_cast<int>(i) + 1;
        // SQLite numbers parameters from 1, so params[0] goes to index 1. SQLITE_TRANSIENT makes
        // it copy the text, which then need not outlive the call.
        if (params[i])
            sqlite3_bind_text(statement, index, params[i]->c_str(),
                              static_cast<int>(params[i]->size()), SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(statement, index);
    }
    int status;
    while ((status = sqlite3_step(statement)) == SQLITE_ROW) {
        // Without a callback the rows are still stepped through, so the statement runs to its end.
        if (!row) continue;
        int columns = sqlite3_column_count(statement);
        std::vector<Value> values(columns);
        for (int c = 0; c < columns; ++c) {
            // A NULL stays nullopt, which keeps it distinct from an empty text.
            if (sqlite3_column_type(statement, c) == SQLITE_NULL) continue;
            // The text is fetched before its length because fetching may convert the value: the
            // integer 42 becomes "42", 2 bytes.
            const unsigned char* text = sqlite3_column_text(statement, c);
            values[c] = std::string(reinterpret_cast<const char*>(text),
                                    static_cast<size_t>(sqlite3_column_bytes(statement, c)));
        }
        row(values);
    }
    sqlite3_finalize(statement);
    // An error can come after some rows were delivered, so a caller that gets false may already
    // have seen part of the result.
    if (status != SQLITE_DONE) {
        log("SqliteDatabase: %s: %s", path_.c_str(), sqlite3_errmsg(db_));
        return false;
    }
    return true;
}

std::optional<std::string> SqliteDatabase::queryValue(const std::string& sql,
                                                      const std::vector<Value>& params) {
    std::optional<std::string> result;
    bool first = true;
    execute(sql, params, [&](const std::vector<Value>& values) {
        // No value can mean no row, a NULL in the first column or a failed statement; the caller
        // cannot tell these apart.
        if (first && !values.empty()) result = values[0];
        first = false;
    });
    return result;
}

bool SqliteDatabase::transaction(const std::function<bool()>& work) {
    // IMMEDIATE takes the write lock now, so a busy file is noticed before work runs. Transactions
    // do not nest: an inner BEGIN fails and returns false, leaving the outer one open.
    if (!execute("BEGIN IMMEDIATE")) return false;
    if (work() && execute("COMMIT")) return true;
    // Reached when work declined and also when COMMIT failed, which can leave the transaction
    // open.
    execute("ROLLBACK");
    return false;
}

}  // namespace engine

namespace engine {

bool SqliteDatabase::transactionAcross(const std::vector<Attachment>& files,
                                       const std::function<bool()>& work) {
    if (!db_) return false;
    std::vector<std::string> attached;
    auto detachAll = [&] {
        for (const std::string& name : attached) execute("DETACH DATABASE " + name);
    };
    for (const Attachment& file : files) {
        // The name becomes part of the SQL text here and in detachAll(): "user_data" passes, while
        // "Data2" or an empty name is refused.
        const bool plainName =
            !file.schemaName.empty() &&
            file.schemaName.find_first_not_of("abcdefghijklmnopqrstuvwxyz_") == std::string::npos;
        // The path is bound, never spliced into the statement; the name is checked above.
        if (!plainName || !execute("ATTACH DATABASE ? AS " + file.schemaName, {file.path})) {
            log("SqliteDatabase: %s cannot be attached to %s", file.path.c_str(), path_.c_str());
            // Only the files attached so far are released: if the second of three fails, the first
            // is detached and the third was never tried.
            detachAll();
            return false;
        }
        attached.push_back(file.schemaName);
    }
    bool committed = transaction(work);
    // Detaching waits until the transaction has ended, because SQLite does not detach a database
    // that a transaction is still using.
    detachAll();
    return committed;
}

}  // namespace engine
