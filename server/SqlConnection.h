// One connection to the score database, SQLite or PostgreSQL, behind the few calls the store
// makes: statements with numbered parameters ($1, $2, ... in both dialects), rows as texts, and
// transactions. Made by openConnection from an address; used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace server {

using SqlParam = std::variant<long long, std::string>;
using SqlRow = std::vector<std::string>;  // NULL reads as an empty text

// The database could not be reached or dropped the connection: the request may be tried again
// on a new connection.
struct SqlUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A statement failed (a constraint, a fault in the SQL).
struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlConnection {
  public:
    virtual ~SqlConnection() = default;
    // Runs one statement; its rows, if any. Throws SqlUnavailable or SqlError.
    virtual std::vector<SqlRow> query(const std::string& sql,
                                      const std::vector<SqlParam>& params = {}) = 0;
    // A transaction that takes the write lock at once (SQLite: BEGIN IMMEDIATE).
    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // Takes the lock that keeps two processes from migrating at once, inside a transaction.
    virtual void lockForMigration() = 0;
    virtual const char* dialect() const = 0;
};

// "postgresql://..." or "postgres://..." opens PostgreSQL; anything else is a SQLite file path
// (created when missing, in WAL mode). Throws SqlUnavailable when it cannot be opened.
std::unique_ptr<SqlConnection> openConnection(const std::string& address);

bool isPostgresAddress(const std::string& address);

// The address with any password taken out, for log lines.
std::string redactAddress(const std::string& address);

}  // namespace server
