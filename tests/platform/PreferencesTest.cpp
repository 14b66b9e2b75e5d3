// The SQLite preferences store: typed values across restarts, crash safety, damaged files,
// and the protected store for credentials.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/SqlitePreferences.h"
#include "platform/headless/MemoryPreferences.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Writes values through one store object, then opens a second one on the same folder and checks
// what came back from disk. Each test works in its own temporary folder. The inner scopes matter:
// the first store's destructor does the last save, so it has to run before the second store opens.
// The listed credential keys go to a file of their own, and some tests search the raw files as
// well as reading values. Damage and folder failures must show up in problems() while the store
// stays usable.
struct TempDir : qvtest::TempFolder {
    TempDir() : TempFolder("qv-prefs") {}
};

const std::vector<std::string> kCredentials = {"accessToken", "fbAccessToken"};

TEST(Preferences, EveryTypeSurvivesARestart) {
    TempDir dir;
    {
        qv::SqlitePreferences p(dir.path, kCredentials);
        p.SetInt("difficulty", 1);
        p.SetInt("negative", -42);
        p.SetFloat("finalScore", 1250.0f);
        // 0.1f has no exact binary form, unlike 1250.0f, so a store that shortens floats on the
        // way to disk shows up here.
        p.SetFloat("fraction", 0.1f);
        p.SetString("gamestaten", R"({"index":4,"topicId":2,"levelID":7,"cellsFilled":[0,1]})");
        p.SetString("unicode", "Zoë 🧩");
        p.SetString("empty", "");
        p.SetString("accessToken", "secret-token");
        p.SetInt("gone", 5);
        p.DeleteKey("gone");
        EXPECT_EQ(p.GetInt("difficulty"), 1) << "a set is visible at once";
    }  // closing saves
    qv::SqlitePreferences p(dir.path, kCredentials);
    EXPECT_EQ(p.GetInt("difficulty"), 1);
    EXPECT_EQ(p.GetInt("negative"), -42);
    EXPECT_FLOAT_EQ(p.GetFloat("finalScore"), 1250.0f);
    EXPECT_FLOAT_EQ(p.GetFloat("fraction"), 0.1f) << "floats round-trip exactly";
    EXPECT_EQ(p.GetString("gamestaten"),
              R"({"index":4,"topicId":2,"levelID":7,"cellsFilled":[0,1]})");
    EXPECT_EQ(p.GetString("unicode"), "Zoë 🧩");
    // HasKey separates a stored empty string from a key that was dropped, which the text alone
    // might not show.
    EXPECT_TRUE(p.HasKey("empty"));
    EXPECT_EQ(p.GetString("accessToken"), "secret-token");
    EXPECT_FALSE(p.HasKey("gone"));
    EXPECT_TRUE(p.problems().empty());
}

TEST(Preferences, MissingAndWrongTypedKeysReadAsTheFallback) {
    qv::MemoryPreferences memory;
    TempDir dir;
    qv::SqlitePreferences sqlite(dir.path, kCredentials);
    // Both stores must behave alike behind the shared interface. The list type is spelled out
    // because the two pointers have different types and a bare braced list would not deduce one.
    for (qv::Preferences* p : std::initializer_list<qv::Preferences*>{&memory, &sqlite}) {
        p->SetString("text", "5");
        // The text "5" is not parsed as a number: a read of the wrong type gives the caller's
        // fallback, 9.
        EXPECT_EQ(p->GetInt("text", 9), 9);
        EXPECT_EQ(p->GetInt("missing"), 0);
        EXPECT_EQ(p->GetInt("IsButtonActive", 1), 1);
        EXPECT_EQ(p->GetString("NextAdTime", "null"), "null");
        EXPECT_FLOAT_EQ(p->GetFloat("text", 2.5f), 2.5f);
        p->SetInt("text", 3);
        EXPECT_EQ(p->GetInt("text"), 3) << "a key takes the type of its last set";
        p->DeleteAll();
        EXPECT_FALSE(p->HasKey("text"));
    }
}

TEST(Preferences, CredentialsLiveInAnOwnerOnlyFileApartFromTheRest) {
    TempDir dir;
    {
        qv::SqlitePreferences p(dir.path, kCredentials);
        p.SetString("accessToken", "tok-123");
        p.SetString("fbAccessToken", "fb-456");
        p.SetString("userId", "77");
        p.Save();
    }
    struct stat st {};
    ASSERT_EQ(stat((dir.path / "credentials.db").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600);
    // A file that does not exist reads as empty and gives false, so the searches work whether or
    // not a -wal file remains after closing.
    auto contains = [](const fs::path& file, const std::string& needle) {
        std::ifstream in(file, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), {});
        return all.find(needle) != std::string::npos;
    };
    EXPECT_FALSE(contains(dir.path / "preferences.db", "tok-123"));
    EXPECT_FALSE(contains(dir.path / "preferences.db-wal", "tok-123"));
    // The value may sit in the main file or still in the write-ahead log. Finding it also shows
    // that the search can see stored text, which gives the two negative checks above their
    // meaning.
    EXPECT_TRUE(contains(dir.path / "preferences.db", "77") ||
                contains(dir.path / "preferences.db-wal", "77"));
}

TEST(Preferences, AProcessKilledWhileWritingLeavesEveryFlushedKey) {
    TempDir dir;
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        // The store is opened after the fork, in the child only, because an SQLite connection must
        // not be carried across a fork.
        qv::SqlitePreferences p(dir.path, kCredentials);
        for (int i = 0;; ++i) {
            p.SetInt("k" + std::to_string(i), i);
            p.SetString("s" + std::to_string(i), std::string(200, 'x'));
            // Saves fall at i = 24, 49, 74 and so on. The index is sent only after Save returns,
            // so a number the parent reads names a key that was already flushed.
            if (i % 25 == 24) {
                p.Save();
                if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(1);
            }
        }
    }
    // With the parent's write end closed, a child that dies early makes read return 0 and the
    // assertion fail; otherwise the parent would wait forever.
    close(pipeFds[1]);
    int flushed = -1;
    // Eight reports of 25 keys each leave flushed at 199.
    for (int checkpoints = 0; checkpoints < 8; ++checkpoints)
        ASSERT_EQ(read(pipeFds[0], &flushed, sizeof flushed), static_cast<ssize_t>(sizeof flushed));
    kill(child, SIGKILL);  // somewhere in the middle of the next batch
    int status = 0;
    // The child must be gone before the store is reopened, so that no other process still holds
    // the files.
    waitpid(child, &status, 0);
    close(pipeFds[0]);

    qv::SqlitePreferences p(dir.path, kCredentials);
    EXPECT_TRUE(p.problems().empty()) << p.problems().front();
    for (int i = 0; i <= flushed; ++i) {
        ASSERT_EQ(p.GetInt("k" + std::to_string(i), -1), i) << "flushed key " << i << " lost";
        ASSERT_EQ(p.GetString("s" + std::to_string(i)).size(), 200u);
    }
}

TEST(Preferences, ADamagedFileIsReportedAndReplaced) {
    for (const std::string& garbage :
         {std::string("this is not a database at all"),
          std::string("SQLite format 3") + std::string(4096, '\xff')}) {
        TempDir dir;
        // The unnamed stream closes at the end of this statement, so the bytes are on disk before
        // the store opens.
        std::ofstream(dir.path / "preferences.db", std::ios::binary) << garbage;
        qv::SqlitePreferences p(dir.path, kCredentials);
        ASSERT_FALSE(p.problems().empty());
        EXPECT_NE(p.problems().front().find("unreadable"), std::string::npos);
        EXPECT_FALSE(p.HasKey("anything"));
        p.SetInt("fresh", 1);
        p.Save();
        qv::SqlitePreferences again(dir.path, kCredentials);
        EXPECT_EQ(again.GetInt("fresh"), 1) << "the replacement store works";
        EXPECT_TRUE(again.problems().empty());
        EXPECT_TRUE(fs::exists(dir.path / "preferences.db.corrupt"))
            << "the damaged file is kept aside";
    }
}

TEST(Preferences, AFolderRemovedWhileRunningIsMadeAgainWithEveryValueAtTheNextSave) {
    TempDir dir;
    const fs::path folder = dir.path / "data";
    {
        qv::SqlitePreferences p(folder, kCredentials);
        p.SetInt("english-easy-01", 1);
        p.SetString("accessToken", "token");
        p.SetFloat("finalScore", 1250.0f);
        p.Save();
        // Unlinked files stay writable through handles that are already open, so writes alone
        // would not reveal that the folder is gone.
        fs::remove_all(folder);
        // One change, then a save: the folder and both files come back with everything.
        p.SetInt("english-easy-02", 1);
        p.Save();
        EXPECT_EQ(p.filesRemade(), 2);
        EXPECT_TRUE(fs::exists(folder / "preferences.db"));
        EXPECT_EQ(fs::status(folder / "credentials.db").permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write);
        // Removed again and nothing changed: the save at exit still makes it again.
        fs::remove_all(folder);
    }
    qv::SqlitePreferences p(folder, kCredentials);
    EXPECT_EQ(p.GetInt("english-easy-01"), 1);
    EXPECT_EQ(p.GetInt("english-easy-02"), 1);
    EXPECT_EQ(p.GetString("accessToken"), "token");
    EXPECT_FLOAT_EQ(p.GetFloat("finalScore"), 1250.0f);
    EXPECT_TRUE(p.problems().empty());
}

TEST(Preferences, AFolderThatCannotBeCreatedKeepsValuesInMemory) {
    TempDir dir;
    // A regular file in the middle of the path makes creating the folder fail whatever rights the
    // test runs with.
    std::ofstream(dir.path / "file") << "a file where the folder should be";
    qv::SqlitePreferences p(dir.path / "file" / "data", kCredentials);
    p.SetInt("x", 3);
    p.Save();
    EXPECT_EQ(p.GetInt("x"), 3);
    ASSERT_FALSE(p.problems().empty());
    EXPECT_NE(p.problems().back().find("memory only"), std::string::npos);
}

}  // namespace
