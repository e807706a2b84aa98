// The PostgreSQL side of SqlConnection, through libpqxx: parameters sent apart from the SQL text,
// a lost connection reported as SqlUnavailable (the pool then opens a new one).
#include <pqxx/pqxx>

#include <string>

#include "server/SqlConnection.h"

namespace server {

namespace {

// One connection with at most one open transaction, held in work_ while it lasts. SqlUnavailable
// from query() means that the transaction is gone; SqlError leaves work_ in place, and the caller
// must still call rollback().
class PostgresConnection : public SqlConnection {
  public:
    explicit PostgresConnection(const std::string& address) {
        try {
            connection_ = std::make_unique<pqxx::connection>(address);
        } catch (const std::exception& e) {
            throw SqlUnavailable(std::string("cannot connect to PostgreSQL: ") + firstLine(e));
        }
    }

    std::vector<SqlRow> query(const std::string& sql,
                              const std::vector<SqlParam>& params) override {
        std::vector<std::string> texts;
        texts.reserve(params.size());
        // All parameters travel as text, and PostgreSQL takes their types from where they stand in
        // the statement.
        for (const SqlParam& p : params) {
            if (const auto* number = std::get_if<long long>(&p))
                texts.push_back(std::to_string(*number));
            else
                texts.push_back(std::get<std::string>(p));
        }
        try {
            pqxx::result result;
            if (work_) {
                result = work_->exec_params(sql, pqxx::prepare::make_dynamic_params(texts));
            } else {
                // Outside begin() and commit(), each statement takes effect by itself at once.
                pqxx::nontransaction once(*connection_);
                result = once.exec_params(sql, pqxx::prepare::make_dynamic_params(texts));
            }
            std::vector<SqlRow> rows;
            rows.reserve(result.size());
            for (const auto& r : result) {
                SqlRow row;
                // NULL becomes an empty text, so a caller that must tell the two apart has to do
                // so in the SQL.
                for (const auto& field : r) row.emplace_back(field.is_null() ? "" : field.c_str());
                rows.push_back(std::move(row));
            }
            return rows;
        } catch (const pqxx::broken_connection& e) {
            // Dropping the transaction makes a later rollback() do nothing and a later commit()
            // throw, so lost work cannot pass for committed.
            work_.reset();
            throw SqlUnavailable(std::string("PostgreSQL: ") + firstLine(e));
        } catch (const pqxx::in_doubt_error& e) {
            work_.reset();
            throw SqlUnavailable(std::string("PostgreSQL: ") + firstLine(e));
        } catch (const pqxx::sql_error& e) {
            // The first two characters of an SQLSTATE are its class: "57P01" starts with "57" and
            // counts as unavailable, "23505" (a duplicate key) as an SqlError.
            const std::string state = e.sqlstate();
            // Class 57 (operator intervention: shutdown) and 08 (connection) come and go.
            if (state.rfind("57", 0) == 0 || state.rfind("08", 0) == 0) {
                work_.reset();
                throw SqlUnavailable(std::string("PostgreSQL: ") + firstLine(e));
            }
            throw SqlError(std::string("PostgreSQL: ") + firstLine(e));
        } catch (const std::exception& e) {
            throw SqlError(std::string("PostgreSQL: ") + firstLine(e));
        }
    }

    void begin() override {
        try {
            // No transaction may be open here, as libpqxx allows one at a time on a connection.
            work_ = std::make_unique<pqxx::work>(*connection_);
        } catch (const std::exception& e) {
            work_.reset();
            throw SqlUnavailable(std::string("PostgreSQL: ") + firstLine(e));
        }
    }
    void commit() override {
        if (!work_) throw SqlUnavailable("PostgreSQL: no transaction to commit");
        try {
            work_->commit();
            work_.reset();
        } catch (const pqxx::in_doubt_error& e) {
            // The connection broke while committing, so the changes may or may not be stored. A
            // caller that repeats them must allow for both.
            work_.reset();
            throw SqlUnavailable(std::string("PostgreSQL: commit in doubt: ") + firstLine(e));
        } catch (const std::exception& e) {
            work_.reset();
            throw SqlUnavailable(std::string("PostgreSQL: ") + firstLine(e));
        }
    }
    void rollback() override {
        if (!work_) return;
        try {
            // A failed abort is swallowed: PostgreSQL drops an unfinished transaction when its
            // connection ends, and callers run this while handling another error.
            work_->abort();
        } catch (const std::exception&) {
        }
        work_.reset();
    }
    // The lock lasts until the transaction ends, so this needs begin() first; by itself the
    // statement would release it at once. Servers exclude each other only while they use the same
    // number.
    void lockForMigration() override { query("SELECT pg_advisory_xact_lock(4711027)", {}); }
    const char* dialect() const override { return "postgresql"; }

  private:
    // libpqxx messages can run over several lines; the first keeps the error to one log line.
    static std::string firstLine(const std::exception& e) {
        std::string text = e.what();
        const size_t end = text.find('\n');
        return end == std::string::npos ? text : text.substr(0, end);
    }

    std::unique_ptr<pqxx::connection> connection_;
    // Declared after connection_ so that it is destroyed first: an open transaction still needs
    // its connection to abort.
    std::unique_ptr<pqxx::work> work_;
};

}  // namespace

std::unique_ptr<SqlConnection> openPostgres(const std::string& address) {
    return std::make_unique<PostgresConnection>(address);
}

}  // namespace server
