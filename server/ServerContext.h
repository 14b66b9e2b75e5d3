// What every part of the running server shares: the options, the resolved folders, the
// database pool, the content catalogue, the house ads, the push channel, the store and the clock.
// Built by EmbeddedServer::Start() before the first request and torn down after the last.
#pragma once

#include "server/AdCatalog.h"
#include "server/DatabasePool.h"
#include "server/DevAdNetwork.h"
#include "server/EmbeddedServer.h"
#include "server/PushChannel.h"
#include "server/PuzzleCatalog.h"
#include "server/StoreKey.h"
#include "server/StoreProducts.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

namespace quorvelle::server {

struct ServerContext {
    ServerOptions options;
    std::filesystem::path dataDir;      // the server's own folder inside the data folder
    std::filesystem::path picturesDir;  // stored profile pictures, <user id>.png
    std::unique_ptr<DatabasePool> db;
    PuzzleCatalog catalog;
    AdCatalog ads;
    DevAdNetwork adNetwork;  // the development ad network and its settings
    PushChannel push;
    // The store: its signing key (receipts), its catalogue, and whether the development store
    // sells (loopback servers, or when asked).
    std::unique_ptr<StoreKey> storeKey;
    StoreProducts store;
    bool devStoreSells = false;

    // Unix seconds: the injected clock of the tests, or the system's.
    std::int64_t Now() const {
        return options.clock ? options.clock() : static_cast<std::int64_t>(std::time(nullptr));
    }
};

// One API call as the services see it: the checked parameters, the caller (0 before login),
// the time, and the public base URL for absolute links in answers.
struct ApiCall {
    const class ApiRequest& params;
    std::int64_t userId = 0;
    std::int64_t now = 0;
    std::string baseUrl;
};

}  // namespace quorvelle::server
