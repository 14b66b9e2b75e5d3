// The reference backend as a library: the game and the scenario runner start it on a loopback
// port; quorvelle-server's main() starts it for a deployment. Start() binds, migrates the
// database and serves on its own threads until Stop() (or destruction).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace quorvelle::server {

// Threads, connections and caches. The defaults suit the embedded server of one player;
// quorvelle-server starts from DeploymentSizing().
struct ServerSizing {
    int ioThreads = 1;      // event threads of the HTTP front end; 0 = one per usable core
    int workers = 2;        // threads that run the requests which wait on the store
    int dbConnections = 4;  // pooled store connections
    int dbCacheKiB = 1024;  // SQLite page cache per connection
};
ServerSizing DeploymentSizing();

// What the HTTP front end accepts from a client.
struct HttpLimits {
    int maxConnections = 10000;              // open connections; more are answered 503 and closed
    std::size_t maxHeaderBytes = 16 * 1024;  // request line and header fields together (431)
    int maxHeaderFields = 100;               // header fields (431)
    std::size_t maxBodyBytes = 2 * 1024 * 1024;  // a body, chunked or not (413)
    int requestSeconds = 10;                     // from a request's first byte to its last (408)
    int idleSeconds = 75;                        // a keep-alive connection with no request
    int drainMilliseconds = 1500;                // Stop() lets requests in flight finish this long
};

struct ServerOptions {                      // every field mirrors one flag of quorvelle-server
    std::string listen = "127.0.0.1:8080";  // HOST:PORT; port 0 = any free port
    std::filesystem::path dataDir;          // empty = $XDG_DATA_HOME/quorvelle (~/.local/share)
    std::filesystem::path puzzlesDir;       // empty = the shipped content/puzzles
    std::filesystem::path adsDir;           // empty = no house ads
    std::string appKey = "00000";
    int startCoins = 1000;
    std::string versionAndroid = "1.3.5", versionIos = "1.3.5";
    std::filesystem::path tlsCert, tlsKey;
    std::string database;      // "" = SQLite in the data folder; "postgresql://…"
    bool devServices = false;  // /social/, /push/ and the other development services
    int workers = 0;           // --workers; 0 = sizing.workers
    ServerSizing sizing;       // not flags: the embedded server's defaults
    HttpLimits limits;
    std::int64_t walCheckpointBytes = 256 << 20;  // SQLite: a write-ahead log past this restarts
    std::function<std::int64_t()> clock;  // unix seconds; empty = system clock (tests inject)
    std::filesystem::path storeCatalog;   // empty = the shipped content/store.json
    std::filesystem::path storeKey;       // empty = <data>/server/store-key.pem (made if absent)
    std::string devStore = "auto";        // "on", "off", "auto" (on for loopback addresses)
    // Development only (loopback): a file whose whole number is added to the clock, in seconds,
    // read again at every reading of the clock; a missing or unreadable file adds nothing. Lets
    // a test of several processes move the server's time (expiry, honest times).
    std::filesystem::path devClockFile;
    bool accessLog = true;  // access log lines to stderr
};

// Reads the flags of quorvelle-server over the QUORVELLE_* environment settings (a flag wins).
// On a bad or unknown flag returns the defaults and sets *error.
ServerOptions ParseOptions(int argc, char** argv, /*out*/ std::string* error);

// The --help text: every flag, its environment setting and its default.
std::string UsageText();

class EmbeddedServer {
  public:
    explicit EmbeddedServer(ServerOptions options);
    ~EmbeddedServer();  // stops if running
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    bool Start(std::string* error);  // binds, migrates the database, serves on its own threads
    void Stop();                     // graceful: in-flight requests finish, database closed
    int Port() const;                // the bound port (after Start)
    std::string BaseUrl() const;     // "http://127.0.0.1:PORT" (https when TLS is set)

    // Why the last Start() failed. DamagedDatabase: the store's data is there but damaged
    // (SQLite: the file is no database at all, or a corrupt one); the server leaves it as it
    // is, and what to do with it is the caller's choice.
    enum class Failure { None, DamagedDatabase, Other };
    Failure failure() const;
    // The SQLite database file of this server's data folder (whether or not it exists yet);
    // empty when the store is PostgreSQL.
    std::filesystem::path DatabaseFile() const;

    // When the database file is no longer the one the running server has open (its data folder
    // was removed), writes a copy of the live database there so that what it holds outlives the
    // run; a copy this call wrote before is replaced, any other file is left alone. The server
    // goes on with the database it has open. True when a copy was written.
    bool KeepDatabaseFile(std::string* error);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvelle::server
