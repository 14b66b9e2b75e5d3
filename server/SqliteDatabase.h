// One SQLite connection (WAL mode, synchronous=NORMAL) with its cache of prepared statements:
// the SQLite side of Database. Exec() runs the server's own SQL text (schema, transaction
// control, pragmas), never request data.
#pragma once

#include "server/Database.h"

#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace quorvelle::server {

class SqliteDatabase final : public Database {
  public:
    // Opens (creating when missing) the file.
    explicit SqliteDatabase(const std::filesystem::path& file);
    ~SqliteDatabase() override;

    Statement Prepare(std::string_view sql) override;
    std::int64_t LastInsertId() override;
    int Changes() const override;
    Engine engine() const override { return Engine::kSqlite; }
    void BeginRead() override;
    void EndRead() override;

    void Exec(const char* sql);
    sqlite3* handle() { return db_; }

  private:
    class Stmt;
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<Stmt>, Hash, std::equal_to<>> cache_;
};

}  // namespace quorvelle::server
