// SQLite-backed preferences: in-memory reads, batched transactional writes, WAL.
#include "platform/desktop/SqlitePreferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <limits>
#include <system_error>

#include "platform/Log.h"

namespace qv {
namespace {

// `kind` is the index of the alternative held by PreferenceValue: SaveStore writes it and TryOpen
// switches on it. Reordering those alternatives would make stored rows load as another type.
// `value` has no declared type, so SQLite keeps each number or text as it was bound.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"  // 0 int, 1 float, 2 string
    " value)";

bool Exec(sqlite3* db, const char* sql, std::string* error) {
    char* message = nullptr;
    // SQLite allocates the message, so it is released with sqlite3_free, which accepts null.
    // `error` may be null when the caller does not need the reason, as with ROLLBACK.
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Creates the file with owner-only permissions before SQLite opens it, so the credentials are
// never readable by others, not even for a moment.
void CreateProtected(const std::filesystem::path& path) {
    // Without O_TRUNC an existing database keeps its contents, and SQLite takes an empty file as a
    // new database. The mode given here applies only when the file is created, so the chmod below
    // covers one that already existed.
    int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
    ::chmod(path.c_str(), 0600);
}

// The inode of the file at `path`, or 0 when there is none.
unsigned long long InodeOf(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0;
}

void MoveAside(const std::filesystem::path& path) {
    std::error_code ec;
    auto aside = path;
    aside += ".corrupt";
    // preferences.db becomes preferences.db.corrupt, replacing an earlier one. If the rename fails
    // the file is removed instead, since the path must be free for the new store.
    std::filesystem::rename(path, aside, ec);
    if (ec) std::filesystem::remove(path, ec);
    // SQLite finds these two files by the database's name, so they must not be left beside the new
    // one.
    for (const char* suffix : {"-wal", "-shm"}) {
        auto side = path;
        side += suffix;
        std::filesystem::remove(side, ec);
    }
}

}  // namespace

SqlitePreferences::SqlitePreferences(const std::filesystem::path& folder,
                                     std::vector<std::string> credentialKeys)
    : credentialKeys_(std::move(credentialKeys)) {
    std::error_code ec;
    // A failure is not reported here: the opens below then fail as well, and they record the
    // problem.
    std::filesystem::create_directories(folder, ec);
    main_.path = folder / "preferences.db";
    protected_.path = folder / "credentials.db";
    protected_.protectedFile = true;
    Open(main_, false);
    Open(protected_, true);
}

SqlitePreferences::~SqlitePreferences() {
    // Changes less than a second old may not have been flushed yet, so they are written while the
    // databases are still open.
    Save();
    Close(main_);
    Close(protected_);
}

// Makes two attempts: the file as it is, then a fresh one after moving it aside. If both fail the
// store works from memory, with the reasons kept in problems_.
void SqlitePreferences::Open(Store& store, bool protectedFile) {
    std::string error;
    if (TryOpen(store, protectedFile, &error)) return;
    const std::string problem = "preferences: " + store.path.string() + " is unreadable (" + error +
                                "); it was moved aside and a new store started";
    problems_.push_back(problem);
    Log(problem);
    // The handle is closed before its file is moved. The values are cleared as well, because
    // TryOpen may have loaded some rows before it failed.
    Close(store);
    store.values.Clear();
    MoveAside(store.path);
    if (!TryOpen(store, protectedFile, &error)) {
        problems_.push_back("preferences: cannot create " + store.path.string() + " (" + error +
                            "); values live in memory only");
        Log(problems_.back());
        // A null db marks a store that lives in memory: SaveStore and RemakeIfRemoved return at
        // once, while the getters and setters go on working with `values`.
        Close(store);
    }
}

bool SqlitePreferences::TryOpen(Store& store, bool protectedFile, std::string* error) {
    if (protectedFile) CreateProtected(store.path);
    // NOMUTEX means the connection does no locking of its own, so it must not be used by two
    // threads at once.
    if (sqlite3_open_v2(store.path.c_str(), &store.db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = store.db ? sqlite3_errmsg(store.db) : "out of memory";
        return false;
    }
    // Waits up to 2 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(store.db, 2000);
    // Opening does not yet read the file, so one that is no database is usually found out here.
    // With WAL, synchronous=NORMAL syncs at checkpoints and not at each commit: a power cut can
    // lose the latest commits but does not corrupt the database.
    if (!Exec(store.db, "PRAGMA journal_mode=WAL", error) ||
        !Exec(store.db, "PRAGMA synchronous=NORMAL", error) || !Exec(store.db, kSchema, error))
        return false;

    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(store.db, "SELECT key, kind, value FROM prefs", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        *error = sqlite3_errmsg(store.db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!key) continue;
        switch (sqlite3_column_int(stmt, 1)) {
            case 0:
                store.values.Set(key, static_cast<std::int32_t>(sqlite3_column_int(stmt, 2)));
                break;
            case 1:
                store.values.Set(key, static_cast<float>(sqlite3_column_double(stmt, 2)));
                break;
            case 2: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
                // Asked for after the text, as the call above may convert the value. Using the
                // byte count keeps strings that contain a zero byte whole.
                const int bytes = sqlite3_column_bytes(stmt, 2);
                store.values.Set(key, std::string(text ? text : "", static_cast<size_t>(bytes)));
                break;
            }
            default:
                break;  // a kind this build does not know is skipped
        }
    }
    sqlite3_finalize(stmt);
    // The loop ends on SQLITE_DONE or on an error. An error halfway counts as a failed open, so a
    // partly read store is not taken for a complete one.
    if (rc != SQLITE_DONE) {
        *error = sqlite3_errmsg(store.db);
        return false;
    }
    if (protectedFile) ::chmod(store.path.c_str(), 0600);
    // Remembered so that RemakeIfRemoved can tell whether the path still leads to the open file.
    store.inode = InodeOf(store.path);
    return true;
}

void SqlitePreferences::Close(Store& store) {
    // sqlite3_close refuses while statements are unfinalized, which is why TryOpen and SaveStore
    // finalize theirs on each way out.
    if (store.db) sqlite3_close(store.db);
    store.db = nullptr;
}

SqlitePreferences::Store& SqlitePreferences::StoreFor(std::string_view key) {
    // Getters, setters and deletes all choose their store here, so a key is read from the same
    // file it is written to.
    return std::find(credentialKeys_.begin(), credentialKeys_.end(), key) != credentialKeys_.end()
               ? protected_
               : main_;
}

const SqlitePreferences::Store& SqlitePreferences::StoreFor(std::string_view key) const {
    return const_cast<SqlitePreferences*>(this)->StoreFor(key);
}

void SqlitePreferences::Changed(Store& store, std::string_view key) {
    // Only the key is noted; SaveStore looks up its value later, so ten changes to one key between
    // saves write one row. The time is taken at the first unsaved change only, so a steady stream
    // of changes cannot keep putting off the flush.
    store.dirty.insert(std::string(key));
    if (!hasUnsaved_) {
        hasUnsaved_ = true;
        firstUnsaved_ = std::chrono::steady_clock::now();
    }
}

std::int32_t SqlitePreferences::GetInt(std::string_view key, std::int32_t fallback) const {
    return StoreFor(key).values.Get<std::int32_t>(key, fallback);
}
float SqlitePreferences::GetFloat(std::string_view key, float fallback) const {
    return StoreFor(key).values.Get<float>(key, fallback);
}
std::string SqlitePreferences::GetString(std::string_view key, std::string_view fallback) const {
    return StoreFor(key).values.Get<std::string>(key, std::string(fallback));
}

void SqlitePreferences::SetInt(std::string_view key, std::int32_t value) {
    Store& s = StoreFor(key);
    s.values.Set(key, value);
    Changed(s, key);
}
void SqlitePreferences::SetFloat(std::string_view key, float value) {
    Store& s = StoreFor(key);
    s.values.Set(key, value);
    Changed(s, key);
}
void SqlitePreferences::SetString(std::string_view key, std::string_view value) {
    Store& s = StoreFor(key);
    s.values.Set(key, std::string(value));
    Changed(s, key);
}

std::optional<PreferenceValue> SqlitePreferences::GetValue(std::string_view key) const {
    return StoreFor(key).values.Value(key);
}

bool SqlitePreferences::HasKey(std::string_view key) const {
    return StoreFor(key).values.Has(key);
}

void SqlitePreferences::DeleteKey(std::string_view key) {
    Store& s = StoreFor(key);
    // A key marked dirty but missing from `values` is what SaveStore turns into a DELETE. Erasing
    // a key that was not there leaves nothing to write.
    if (s.values.Erase(key)) Changed(s, key);
}

void SqlitePreferences::DeleteAll() {
    for (Store* s : {&main_, &protected_}) {
        s->values.Clear();
        // Earlier dirty keys are dropped because `cleared` empties the whole table at the next
        // save. Keys set after this become dirty again and are written after that emptying.
        s->dirty.clear();
        s->cleared = true;
    }
    if (!hasUnsaved_) {
        hasUnsaved_ = true;
        firstUnsaved_ = std::chrono::steady_clock::now();
    }
}

void SqlitePreferences::Save() {
    // Both files are checked before anything is written, as a remade store marks all its values
    // for the SaveStore calls below.
    RemakeIfRemoved(main_);
    RemakeIfRemoved(protected_);
    SaveStore(main_);
    SaveStore(protected_);
    hasUnsaved_ = false;
}

void SqlitePreferences::RemakeIfRemoved(Store& store) {
    // InodeOf gives 0 for a missing file, so this catches a deleted file as well as one replaced
    // by another.
    if (!store.db || InodeOf(store.path) == store.inode) return;
    // Writes to the open file would go to one no longer in the folder, and be lost at exit.
    Close(store);
    std::error_code ec;
    std::filesystem::create_directories(store.path.parent_path(), ec);
    // Set aside because TryOpen loads the file's rows into store.values. The Clear after the move
    // gives that load a known empty start.
    PreferenceValues kept = std::move(store.values);
    store.values.Clear();
    std::string error;
    const bool reopened = TryOpen(store, store.protectedFile, &error);
    store.values = std::move(kept);  // what the game holds wins over whatever the file had
    if (!reopened) {
        problems_.push_back("preferences: " + store.path.string() +
                            " was removed and cannot be made again (" + error +
                            "); values live in memory only");
        Log(problems_.back());
        Close(store);
        return;
    }
    for (const auto& [key, value] : store.values.all())
        store.dirty.insert(key);
    // Empties the table before the values are written, so rows of a file found at the path do not
    // survive beside the game's own.
    store.cleared = true;
    ++filesRemade_;
    Log("preferences: " + store.path.string() + " was removed while the game ran; it was made " +
        "again with every value");
}

void SqlitePreferences::FlushIfDue() {
    // Nothing here runs by itself: the owner has to call this regularly for changes to reach the
    // disk before the destructor does it.
    if (hasUnsaved_ && std::chrono::steady_clock::now() - firstUnsaved_ >= std::chrono::seconds(1))
        Save();
}

double SqlitePreferences::SecondsUntilFlush() const {
    // Infinity means that nothing is waiting. Otherwise it is the rest of the second since the
    // first unsaved change: 0.6 when 0.4 s have passed, and 0 once it is overdue.
    if (!hasUnsaved_) return std::numeric_limits<double>::infinity();
    const auto due = firstUnsaved_ + std::chrono::seconds(1);
    return std::max(0.0,
                    std::chrono::duration<double>(due - std::chrono::steady_clock::now()).count());
}

void SqlitePreferences::SaveStore(Store& store) {
    if (!store.db || (store.dirty.empty() && !store.cleared)) return;
    std::string error;
    // IMMEDIATE takes the write lock at the start, so waiting for another connection happens here
    // and not halfway through the rows.
    if (!Exec(store.db, "BEGIN IMMEDIATE", &error)) {
        Log("preferences: cannot save " + store.path.string() + " (" + error + ")");
        return;
    }
    bool ok = true;
    if (store.cleared) ok = Exec(store.db, "DELETE FROM prefs", &error);
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    // The chain stops at the first failure, leaving the statements not yet prepared null, which
    // sqlite3_finalize accepts.
    ok =
        ok &&
        sqlite3_prepare_v2(store.db, "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?,?,?)",
                           -1, &put, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(store.db, "DELETE FROM prefs WHERE key = ?", -1, &del, nullptr) ==
            SQLITE_OK;
    for (auto it = store.dirty.begin(); ok && it != store.dirty.end(); ++it) {
        const std::string& key = *it;
        const auto& all = store.values.all();
        auto found = all.find(key);
        // A dirty key without a value was deleted since the last save, so its row goes; any other
        // is inserted or replaced.
        sqlite3_stmt* stmt = found == all.end() ? del : put;
        // A statement that has been stepped must be reset before new values can be bound, and both
        // are reused from key to key.
        sqlite3_reset(stmt);
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (found != all.end()) {
            const PreferenceValue& v = found->second;
            sqlite3_bind_int(stmt, 2, static_cast<int>(v.index()));
            if (auto* i = std::get_if<std::int32_t>(&v))
                sqlite3_bind_int(stmt, 3, *i);
            else if (auto* f = std::get_if<float>(&v))
                sqlite3_bind_double(stmt, 3, *f);
            else {
                const std::string& s = std::get<std::string>(v);
                sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(stmt) == SQLITE_DONE;
    }
    // A failed prepare or step sets no text of its own, so it is fetched here, before the
    // finalizing and the rollback can replace it.
    if (!ok && error.empty()) error = sqlite3_errmsg(store.db);
    sqlite3_finalize(put);
    sqlite3_finalize(del);
    if (ok && Exec(store.db, "COMMIT", &error)) {
        // Forgotten only after the commit: when a save fails, the keys and the `cleared` mark stay
        // for the next one.
        store.dirty.clear();
        store.cleared = false;
        return;
    }
    // Undoes a partial save, including the emptied table, and ends the transaction, as the next
    // BEGIN would fail inside an open one.
    Exec(store.db, "ROLLBACK", nullptr);
    Log("preferences: cannot save " + store.path.string() + " (" + error + ")");
}

}  // namespace qv
