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

struct ServerOptions {                      // every field mirrors one flag of quorvelle-server
    std::string listen = "127.0.0.1:8080";  // HOST:PORT; port 0 = any free port
    std::filesystem::path dataDir;          // empty = $XDG_DATA_HOME/quorvelle (~/.local/share)
    std::filesystem::path puzzlesDir;       // empty = the shipped content/puzzles
    std::filesystem::path adsDir;           // empty = no house ads
    std::string appKey = "00000";
    int startCoins = 1000;
    std::string versionAndroid = "1.3.5", versionIos = "1.3.5";
    std::filesystem::path tlsCert, tlsKey;
    std::function<std::int64_t()> clock;  // unix seconds; empty = system clock (tests inject)
    std::filesystem::path storeCatalog;   // empty = the shipped content/store.json
    std::filesystem::path storeKey;       // empty = <data>/server/store-key.pem (made if absent)
    std::string devStore = "auto";        // "on", "off", "auto" (on for loopback addresses)
    bool accessLog = true;                // access log lines to stderr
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

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace quorvelle::server
