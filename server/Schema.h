// The database schema and its migration step, for both stores: numbered scripts applied in
// order, the same number for SQLite and PostgreSQL (the applied count is PRAGMA user_version in
// SQLite, the table schema_version in PostgreSQL). Each store migrates when it opens.
#pragma once

namespace quorvelle::server {

class SqliteDatabase;
class PostgresDatabase;

// Bring the database up to the newest schema; throw DbError, or std::runtime_error when the
// database was written by a newer server.
void MigrateSqlite(SqliteDatabase& db);
// Several processes may start at once: one migrates, the others wait for it (an advisory lock).
void MigratePostgres(PostgresDatabase& db);

// Number of migration scripts this server knows.
int SchemaVersion();

}  // namespace quorvelle::server
