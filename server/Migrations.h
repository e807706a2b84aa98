// The score database's schema, one list of numbered migrations written in the SQL that SQLite and
// PostgreSQL share. migrate() applies those a database lacks, each in its own transaction, under
// a lock that lets several server processes start on one database at once.
#pragma once

#include "server/SqlConnection.h"

namespace server {

// The newest schema version that this server knows.
int schemaVersion();
// Brings the database up to schemaVersion(); returns the version found before. Throws
// SqlUnavailable / SqlError; a database newer than this server is refused with SqlError.
int migrate(SqlConnection& db);

}  // namespace server
