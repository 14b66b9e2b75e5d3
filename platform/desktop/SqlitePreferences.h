// Preferences persisted in SQLite files of the data folder.
//
// Every key lives in memory (reads never touch the disk); changes are written in one transaction
// by Save(), and by FlushIfDue() at most a second after the first unsaved change. WAL mode keeps
// the file readable if the process dies at any moment: a crash loses only what was not yet saved.
// Credential keys live in a second file with mode 0600. A store file that cannot be read is
// reported, moved aside and replaced by an empty one. A store file removed while the game runs
// (its folder deleted) is made again, with every value, at the next save.
#pragma once

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/PreferenceValues.h"
#include "platform/Preferences.h"

struct sqlite3;

namespace qv {

class SqlitePreferences final : public Preferences {
  public:
    // Opens (or creates) `folder`/preferences.db and `folder`/credentials.db; `credentialKeys`
    // are stored in the protected file.
    SqlitePreferences(const std::filesystem::path& folder, std::vector<std::string> credentialKeys);
    ~SqlitePreferences() override;  // saves

    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override;
    float GetFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    std::optional<PreferenceValue> GetValue(std::string_view key) const override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;

    // Saves when the oldest unsaved change is at least a second old (called once per frame).
    void FlushIfDue();
    // How many times a save found a store file gone and made it again.
    int filesRemade() const { return filesRemade_; }
    // Seconds until FlushIfDue will save (infinity when nothing is unsaved), so that a loop that
    // sleeps between frames still saves on time.
    double SecondsUntilFlush() const;

    // Problems met while opening (an unreadable file that was replaced), for the log and tests.
    const std::vector<std::string>& problems() const { return problems_; }

  private:
    struct Store {
        std::filesystem::path path;
        bool protectedFile = false;
        sqlite3* db = nullptr;
        unsigned long long inode = 0;  // of the file `db` has open
        PreferenceValues values;
        std::set<std::string, std::less<>> dirty;  // keys set or deleted since the last save
        bool cleared = false;                      // DeleteAll since the last save
    };
    void Open(Store& store, bool protectedFile);
    bool TryOpen(Store& store, bool protectedFile, std::string* error);
    void Close(Store& store);
    void SaveStore(Store& store);
    // The file `store` was opened on is no longer at its path: makes it again there and marks
    // every value to be written.
    void RemakeIfRemoved(Store& store);
    Store& StoreFor(std::string_view key);
    const Store& StoreFor(std::string_view key) const;
    void Changed(Store& store, std::string_view key);

    std::vector<std::string> credentialKeys_;
    Store main_;
    Store protected_;
    std::vector<std::string> problems_;
    int filesRemade_ = 0;
    bool hasUnsaved_ = false;
    std::chrono::steady_clock::time_point firstUnsaved_;
};

}  // namespace qv
