// The SQLite side of SqlConnection: one file in WAL mode, full sync on commit (a committed score
// survives a crash of the process and of the machine), a wait of up to 10 s for another writer.
// The writers of one process take turns on a lock of their own before SQLite's: SQLite's wait for
// a busy file sleeps in steps of up to 100 ms, which a queue of uploads would pay at every turn.
#include <sqlite3.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "server/SqlConnection.h"

namespace server {

namespace {

// The write turn of each database file in this process.
std::mutex& writeTurn(const std::string& path) {
    static std::mutex guard;
    static std::map<std::string, std::unique_ptr<std::mutex>> turns;
    std::lock_guard<std::mutex> lock(guard);
    auto& turn = turns[path];
    if (!turn) turn = std::make_unique<std::mutex>();
    return *turn;
}

class SqliteConnection : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& path) : turn_(writeTurn(path)) {
        if (sqlite3_open_v2(path.c_str(), &db_,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw SqlUnavailable("cannot open the SQLite file: " + message);
        }
        sqlite3_busy_timeout(db_, 10000);
        query("PRAGMA journal_mode=WAL", {});
        query("PRAGMA synchronous=FULL", {});
        query("PRAGMA foreign_keys=ON", {});
    }
    ~SqliteConnection() override { sqlite3_close(db_); }

    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlParam>& params) override {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
            SQLITE_OK)
            throw SqlError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        for (size_t i = 0; i < params.size(); ++i) {
            const std::string name = "$" + std::to_string(i + 1);
            const int index = sqlite3_bind_parameter_index(stmt, name.c_str());
            if (index == 0) continue;
            if (const auto* number = std::get_if<long long>(&params[i]))
                sqlite3_bind_int64(stmt, index, *number);
            else {
                const std::string& text = std::get<std::string>(params[i]);
                sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                const std::string message = sqlite3_errmsg(db_);
                sqlite3_finalize(stmt);
                if (rc == SQLITE_BUSY || rc == SQLITE_IOERR || rc == SQLITE_FULL ||
                    rc == SQLITE_CANTOPEN)
                    throw SqlUnavailable("SQLite: " + message);
                throw SqlError("SQLite: " + message);
            }
            SqlRow row;
            const int columns = sqlite3_column_count(stmt);
            for (int c = 0; c < columns; ++c) {
                const unsigned char* text = sqlite3_column_text(stmt, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "",
                                 static_cast<size_t>(sqlite3_column_bytes(stmt, c)));
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    void begin() override {
        std::unique_lock<std::mutex> turn(turn_);
        query("BEGIN IMMEDIATE", {});
        turnHeld_ = std::move(turn);
    }
    void commit() override {
        query("COMMIT", {});
        if (turnHeld_.owns_lock()) turnHeld_.unlock();
    }
    void rollback() override {
        if (!sqlite3_get_autocommit(db_)) query("ROLLBACK", {});
        if (turnHeld_.owns_lock()) turnHeld_.unlock();
    }
    void lockForMigration() override {}  // BEGIN IMMEDIATE holds the file's write lock
    const char* dialect() const override { return "sqlite"; }

  private:
    sqlite3* db_ = nullptr;
    std::mutex& turn_;
    std::unique_lock<std::mutex> turnHeld_;
};

}  // namespace

std::unique_ptr<SqlConnection> openSqlite(const std::string& path) {
    return std::make_unique<SqliteConnection>(path);
}

}  // namespace server
