// The database schema and its migration step: numbered scripts applied in order, the applied
// count kept in PRAGMA user_version. Start() runs it once before serving.
#pragma once

#include "server/Database.h"

namespace quorvelle::server {

// Brings the database up to the newest schema; throws DbError (or std::runtime_error when the
// file was written by a newer server).
void MigrateSchema(Database& db);

// Number of migration scripts this server knows.
int SchemaVersion();

}  // namespace quorvelle::server
