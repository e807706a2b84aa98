/*
 * Holds the schema as a list in which the entry at index n takes a database from version n to n +
 * 1, and applies the entries a database lacks. The table schema_migrations records each version
 * reached, and its maximum is the current one. Entries may therefore only be appended: a changed
 * or reordered one would not run again on databases that have passed it.
 */
#include "server/Migrations.h"

#include <string>
#include <vector>

namespace server {

namespace {

// Board 0 is the overall board, boards 1 to 60 the levels. Verified 1: scores the server computed
// or reproduced; 0: the claims kept apart from them.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        "CREATE TABLE players ("
        " id TEXT PRIMARY KEY, game_id TEXT NOT NULL, user_name TEXT NOT NULL,"
        " first_name TEXT NOT NULL DEFAULT '', last_name TEXT NOT NULL DEFAULT '',"
        " email TEXT NOT NULL DEFAULT '', picture TEXT NOT NULL DEFAULT '',"
        " gender TEXT NOT NULL DEFAULT '', location TEXT NOT NULL DEFAULT '',"
        " push_id TEXT NOT NULL DEFAULT '', push_reg_id TEXT NOT NULL DEFAULT '',"
        " publisher TEXT NOT NULL DEFAULT '', gp_id TEXT NOT NULL DEFAULT '',"
        " created_at BIGINT NOT NULL, seen_at BIGINT NOT NULL)",
        "CREATE UNIQUE INDEX players_gp_id ON players (game_id, gp_id) WHERE gp_id <> ''",
        "CREATE TABLE sessions ("
        " token_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players (id),"
        " created_at BIGINT NOT NULL)",
        "CREATE INDEX sessions_player ON sessions (player_id)",
        "CREATE TABLE board_scores ("
        " game_id TEXT NOT NULL, board INTEGER NOT NULL, verified INTEGER NOT NULL,"
        " player_id TEXT NOT NULL REFERENCES players (id), score BIGINT NOT NULL,"
        " achieved_at BIGINT NOT NULL, PRIMARY KEY (game_id, board, verified, player_id))",
        "CREATE INDEX board_scores_rank ON board_scores"
        " (game_id, board, verified, score DESC, achieved_at, player_id)",
    },
};

int currentVersion(SqlConnection& db) {
    // COALESCE turns the NULL maximum of an empty table into 0, the version of a new database.
    auto rows = db.query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations", {});
    return rows.empty() ? 0 : std::stoi(rows[0][0]);
}

}  // namespace

int schemaVersion() {
    return static_cast<int>(kMigrations.size());
}

int migrate(SqlConnection& db) {
    // -1 marks that no version has been read yet; the first pass sets it and later passes keep it
    // for the return value.
    int found = -1;
    // One migration per pass. A new database with one entry known reads 0, applies entry 0 and
    // records 1; the second pass reads 1 and returns 0.
    for (;;) {
        db.begin();
        try {
            // Must come before the version is read. Otherwise two processes could read the same
            // version and both apply its entry. The lock ends with each transaction, so the
            // version is read anew in every pass.
            db.lockForMigration();
            db.query(
                "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY,"
                " applied_at BIGINT NOT NULL)",
                {});
            const int version = currentVersion(db);
            if (found < 0) found = version;
            if (version > schemaVersion()) {
                db.rollback();
                throw SqlError("the database has schema version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(schemaVersion()));
            }
            if (version == schemaVersion()) {
                db.commit();
                return found;
            }
            for (const char* statement : kMigrations[static_cast<size_t>(version)])
                db.query(statement, {});
            // In the same transaction as the statements, so a version is never recorded without
            // its changes.
            db.query("INSERT INTO schema_migrations (version, applied_at) VALUES ($1, $2)",
                     {static_cast<long long>(version + 1), 0LL});
            db.commit();
        } catch (...) {
            // Also reached after the refusal above, which has already rolled back, so rollback()
            // must accept that no transaction is open.
            db.rollback();
            throw;
        }
    }
}

}  // namespace server
