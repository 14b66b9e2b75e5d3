// Start-up and shutdown of the whole server.
#include "server/EmbeddedServer.h"

#include "server/AccessLog.h"
#include "server/ApiDispatcher.h"
#include "server/DevSocialNetwork.h"
#include "server/HttpFrontend.h"
#include "server/Schema.h"
#include "server/ServerContext.h"
#include "server/Text.h"
#include "server/WorkerPool.h"

#include <fstream>
#include <sstream>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <iterator>

#ifndef QUORVELLE_CONTENT_DIR
// Brings the whole server up from its options and takes it down again. Start checks the options,
// fills a ServerContext (store, catalogues, ads, receipt key, push) and then builds the
// dispatcher, the social network and the front end on top of it; TearDown destroys them before the
// context for that reason. The running flag is set at the end of Start and decides whether Stop
// and KeepDatabaseFile do anything. KeepDatabaseFile puts a copy of a SQLite store back in the
// data folder when its file has gone, telling files apart by FileId.
#define QUORVELLE_CONTENT_DIR "content"
#endif

namespace quorvelle::server {
namespace {

// Start refuses this key when the host to listen on is not a loopback one.
constexpr const char* kDevelopmentKey = "00000";

// Splits at the last colon so that IPv6 works: "[::1]:8080" gives host "::1" and port 8080. Port 0
// passes. On a bad port *host has already been written, so callers should use the outputs after a
// true result.
bool SplitListen(const std::string& listen, std::string* host, int* port) {
    const auto colon = listen.rfind(':');
    if (colon == std::string::npos) return false;
    *host = listen.substr(0, colon);
    if (host->size() >= 2 && host->front() == '[' && host->back() == ']')
        *host = host->substr(1, host->size() - 2);
    const auto value = ParseInt(std::string_view(listen).substr(colon + 1));
    if (!value || *value < 0 || *value > 65535) return false;
    *port = static_cast<int>(*value);
    return true;
}

// Judges the text alone, without a name lookup; an empty host does not count as loopback.
bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// Tries XDG_DATA_HOME, then the usual place under HOME, then the current folder. A variable that
// is set but empty counts as unset.
std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvelle";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvelle";
    return std::filesystem::current_path() / "quorvelle-data";
}

// Pictures that an earlier server kept as files move into the store (once; the file goes).
void ImportPictureFiles(DatabasePool& store, const std::filesystem::path& dir) {
    std::error_code ec;
    // A missing folder is the normal case, and with the error code it ends the import without an
    // exception.
    if (!std::filesystem::is_directory(dir, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const auto path = entry.path();
        // The file name is the user id, so 42.png belongs to user 42; files that do not fit this
        // pattern stay where they are.
        const auto id = ParseInt(path.stem().string());
        if (path.extension() != ".png" || !id) continue;
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string png = bytes.str();
        auto db = store.Acquire();
        store.Write(db, [&](WriteTransaction& tx) {
            // Selecting from users means that an id without a user inserts nothing, and a picture
            // already in the store wins over the file.
            db->Prepare(
                  "INSERT INTO pictures (user_id, version, png) SELECT id, picture_version, ?2 "
                  "FROM users WHERE id = ?1 ON CONFLICT (user_id) DO NOTHING")
                .BindAll(*id, Blob{png})
                .Run();
            tx.Commit();
        });
        // Comes after the commit: if the write throws, the file is still there for the next start.
        std::filesystem::remove(path, ec);
    }
}

// The system clock moved by the whole number of seconds in `file` (nothing when it has none).
std::int64_t DevClock(const std::filesystem::path& file) {
    std::int64_t offset = 0;
    std::ifstream in(file);
    if (in) {
        // The file is read anew on each call, so a change takes effect without a restart. Trailing
        // white space is cut first: "3600" and a newline put the clock one hour ahead, while text
        // that is no number moves it by nothing.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        offset = ParseInt(text).value_or(0);
    }
    return static_cast<std::int64_t>(std::time(nullptr)) + offset;
}

// Which file is at a path: its inode, and (as an inode number is reused once a file is gone)
// its size and time of change. All 0 when there is none.
struct FileId {
    std::uint64_t inode = 0, size = 0;
    std::int64_t changed = 0;
    bool operator==(const FileId&) const = default;
    bool exists() const { return inode != 0; }
};

FileId IdOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    // Seconds and nanoseconds are joined into one count of nanoseconds, so two changes within the
    // same second can still differ.
    return {static_cast<std::uint64_t>(st.st_ino), static_cast<std::uint64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

}  // namespace

ServerSizing DeploymentSizing() {
    ServerSizing sizing;
    sizing.ioThreads = 0;  // one per usable core
    sizing.workers = 64;
    sizing.dbConnections = 72;
    sizing.dbCacheKiB = 8192;
    return sizing;
}

struct EmbeddedServer::Impl {
    ServerOptions options;
    std::unique_ptr<ServerContext> context;
    std::unique_ptr<ApiDispatcher> api;
    std::unique_ptr<DevSocialNetwork> social;
    std::unique_ptr<WorkerPool> workers;
    std::unique_ptr<HttpFrontend> http;
    bool running = false;
    Failure failure = Failure::None;
    std::uint64_t openInode = 0;  // the database file the server has open (held open: unique)
    FileId copy;                  // the last copy KeepDatabaseFile wrote

    std::filesystem::path ServerDir() const {
        return (options.dataDir.empty() ? DefaultDataDir() : options.dataDir) / "server";
    }

    // Also runs after a Start that failed halfway, hence the null checks.
    void TearDown() {
        // The workers go first: what they still run may answer through the front end.
        if (workers) workers->Shutdown();
        if (context && context->db) context->db->AwaitCalls();  // the writer's calls, likewise
        // The front end was built on the other three and the context, so it goes first; the
        // context goes last because the dispatcher and the social network refer to it.
        http.reset();
        workers.reset();
        api.reset();
        social.reset();
        context.reset();
    }
};

EmbeddedServer::EmbeddedServer(ServerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

bool EmbeddedServer::Start(std::string* error) {
    std::string ignored;
    // Points a null argument at a local string, so the code below can write messages without
    // checking.
    if (!error) error = &ignored;
    Impl& s = *impl_;
    if (s.running) {
        *error = "the server is already running";
        return false;
    }
    const ServerOptions& o = s.options;
    // Covers the early returns below; a damaged database replaces it, and a completed start clears
    // it.
    s.failure = Failure::Other;  // until it serves
    std::string host;
    int port = 0;
    if (!SplitListen(o.listen, &host, &port)) {
        *error = "--listen needs HOST:PORT, not \"" + o.listen + "\"";
        return false;
    }
    if (o.appKey == kDevelopmentKey && !IsLoopback(host)) {
        *error =
            "the development application key is only accepted on a loopback address; "
            "set --app-key (QUORVELLE_APP_KEY) to listen on " +
            host;
        return false;
    }
    if (!o.devClockFile.empty() && !IsLoopback(host)) {
        *error = "--dev-clock is for development on a loopback address only";
        return false;
    }
    // The two tests differ when exactly one of the options is set.
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        *error = "--tls-cert and --tls-key go together";
        return false;
    }

    try {
        // Stays in a local until its parts have loaded, so the early returns below leave no
        // half-filled context in the Impl.
        auto context = std::make_unique<ServerContext>();
        context->options = o;
        // A clock that the caller supplied takes precedence over the file.
        if (!o.devClockFile.empty() && !o.clock)
            context->options.clock = [file = o.devClockFile] { return DevClock(file); };
        context->dataDir = s.ServerDir();
        context->picturesDir = context->dataDir / "pictures";  // earlier servers' pictures
        std::filesystem::create_directories(context->dataDir);

        const ServerSizing& sizing = o.sizing;
        const int workers = o.workers > 0 ? o.workers : std::max(1, sizing.workers);
        StoreSettings store;
        store.database = o.database;
        store.sqliteFile = context->dataDir / "quorvelle.sqlite";
        // Connections open on demand: one per worker and event thread at most, and a spare. On
        // SQLite an event thread may hold a second: the read transaction it keeps between
        // reading calls.
        const int eventThreads = sizing.ioThreads > 0 ? sizing.ioThreads : UsableCores();
        const int perEventThread = IsPostgresUrl(o.database) ? 1 : 2;
        // With 64 workers and 4 event threads, SQLite needs 64 + 2 * 4 + 1 = 73 connections, which
        // beats a configured 72; PostgreSQL needs 64 + 4 + 1 = 69, so there the 72 stands.
        store.connections = static_cast<std::size_t>(
            std::max(sizing.dbConnections, workers + perEventThread * eventThreads + 1));
        store.cacheKiB = sizing.dbCacheKiB;
        store.walCheckpointBytes = o.walCheckpointBytes;
        try {
            context->db = OpenStore(store);
            // Taken right after opening, while the path still names the file just opened;
            // KeepDatabaseFile compares against it.
            if (o.database.empty()) s.openInode = IdOf(store.sqliteFile).inode;
        } catch (const DbError& e) {
            // Damage gets its own failure value so that a caller can tell it apart; other database
            // errors go on to the outer handler.
            if (!e.damaged()) throw;
            s.failure = Failure::DamagedDatabase;
            *error =
                "the database " +
                (o.database.empty() ? store.sqliteFile.string() : MaskDatabaseUrl(o.database)) +
                " is damaged (" + e.what() + ")";
            return false;
        }
        // Runs before the front end exists, so no request sees a picture that is still waiting to
        // be moved.
        ImportPictureFiles(*context->db, context->picturesDir);
        s.workers = std::make_unique<WorkerPool>(workers);

        std::vector<std::string> warnings;
        const auto puzzles = o.puzzlesDir.empty()
                                 ? std::filesystem::path(QUORVELLE_CONTENT_DIR) / "puzzles"
                                 : o.puzzlesDir;
        context->catalog = PuzzleCatalog::Load(puzzles, &warnings);
        context->store = StoreProducts::Load(
            o.storeCatalog.empty() ? std::filesystem::path(QUORVELLE_CONTENT_DIR) / "store.json"
                                   : o.storeCatalog,
            &warnings);
        if (!o.devClockFile.empty())
            warnings.push_back("development clock: moved by the seconds in " +
                               o.devClockFile.string());
        if (o.accessLog)
            for (const auto& warning : warnings)
                LogLine("warning: " + warning);
        if (!context->ads.Load(o.adsDir, error)) return false;
        // The receipt key: a deployment's setting, or made once for this data folder. Only its
        // file's name is ever logged.
        const auto keyFile = o.storeKey.empty() ? context->dataDir / "store-key.pem" : o.storeKey;
        bool created = false;
        context->storeKey = StoreKey::LoadOrCreate(keyFile, &created, error);
        if (!context->storeKey) return false;
        if (created && o.accessLog) LogLine("store key generated in " + keyFile.string());
        // A development service: "auto" sells only with the others on, and on loopback.
        context->devStoreSells =
            o.devStore == "on" || (o.devStore == "auto" && o.devServices && IsLoopback(host));
        if (!context->adNetwork.Load(o.adsDir, error)) return false;
        context->push.Open(*context->db);

        // From here the Impl owns the context, and the failures below must go through TearDown.
        s.context = std::move(context);
        s.api = std::make_unique<ApiDispatcher>(*s.context);
        s.social = std::make_unique<DevSocialNetwork>(*s.context);
        s.http = std::make_unique<HttpFrontend>(*s.context, *s.api, *s.social, *s.workers);
        // Binding is separate from serving, so an address that cannot be used is reported as a
        // failed start.
        if (!s.http->Bind(host, port, error)) {
            s.TearDown();
            return false;
        }
    } catch (const std::exception& e) {
        *error = e.what();
        s.TearDown();
        return false;
    }

    s.http->Start();
    s.running = true;
    s.failure = Failure::None;
    if (o.accessLog)
        LogLine("quorvelle-server listening on " + s.http->baseUrl() + ", data folder " +
                s.context->dataDir.parent_path().string() + ", database " +
                (o.database.empty() ? std::string("SQLite") : MaskDatabaseUrl(o.database)) +
                (o.devServices ? ", development services on" : ""));
    return true;
}

void EmbeddedServer::Stop() {
    Impl& s = *impl_;
    // Lets the destructor call Stop again after an explicit stop, or after a start that failed.
    if (!s.running) return;
    // Waiting polls answer at once; requests in flight finish; then everything closes.
    s.context->push.Shutdown();
    s.http->Stop();
    s.TearDown();
    s.running = false;
    // The options live in the Impl and not in the context, so they are still there after TearDown.
    if (s.options.accessLog) LogLine("quorvelle-server stopped");
    FlushLog();
}

EmbeddedServer::Failure EmbeddedServer::failure() const {
    return impl_->failure;
}

std::filesystem::path EmbeddedServer::DatabaseFile() const {
    // With a database address set there is no SQLite file, and the empty path tells callers so.
    if (!impl_->options.database.empty()) return {};
    return impl_->ServerDir() / "quorvelle.sqlite";
}

// Returns true when a new copy was written. False covers both a failure, which fills *error if the
// copy itself failed, and the cases where nothing needed doing.
bool EmbeddedServer::KeepDatabaseFile(std::string* error) {
    Impl& s = *impl_;
    const std::filesystem::path file = DatabaseFile();
    if (!s.running || file.empty()) return false;  // a PostgreSQL store is not in the folder
    const FileId there = IdOf(file);
    // Leaves the path alone when it still names the open database, or a file that is not this
    // server's last copy. What remains is a missing file, or that last copy unchanged, which is
    // replaced by a newer one.
    if (there.exists() && (there.inode == s.openInode || !(there == s.copy))) return false;
    std::error_code ec;
    // The error code is not checked; if the folder cannot be made, the VACUUM below fails and
    // gives the message.
    std::filesystem::create_directories(file.parent_path(), ec);
    // VACUUM INTO refuses a target that already has content, so the old copy has to go first.
    if (there.exists()) std::filesystem::remove(file, ec);  // this call's own earlier copy
    try {
        auto db = s.context->db->Acquire();
        // Copies from the open connection, so it works even though the database's own file no
        // longer has a name in the folder.
        db->Prepare("VACUUM INTO ?1").BindAll(file.string()).Run();
    } catch (const DbError& e) {
        if (error) *error = e.what();
        return false;
    }
    // Remembered so that the next call recognises this file as its own and may replace it.
    s.copy = IdOf(file);
    return true;
}

// There is no front end before a successful start or after a stop, which gives 0 here and an empty
// text in BaseUrl.
int EmbeddedServer::Port() const {
    return impl_->http ? impl_->http->port() : 0;
}

std::string EmbeddedServer::BaseUrl() const {
    return impl_->http ? impl_->http->baseUrl() : std::string();
}

}  // namespace quorvelle::server
