// Start-up and shutdown of the whole server.
#include "server/EmbeddedServer.h"

#include "server/AccessLog.h"
#include "server/ApiDispatcher.h"
#include "server/DevSocialNetwork.h"
#include "server/HttpFrontend.h"
#include "server/Schema.h"
#include "server/ServerContext.h"
#include "server/Text.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <thread>

#ifndef QUORVELLE_CONTENT_DIR
#define QUORVELLE_CONTENT_DIR "content"
#endif

namespace quorvelle::server {
namespace {

constexpr const char* kDevelopmentKey = "00000";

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

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvelle";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "quorvelle";
    return std::filesystem::current_path() / "quorvelle-data";
}

}  // namespace

std::int64_t ServerContext::Now() const {
    return options.clock ? options.clock() : static_cast<std::int64_t>(std::time(nullptr));
}

struct EmbeddedServer::Impl {
    ServerOptions options;
    std::unique_ptr<ServerContext> context;
    std::unique_ptr<ApiDispatcher> api;
    std::unique_ptr<DevSocialNetwork> social;
    std::unique_ptr<HttpFrontend> http;
    std::thread serving;
    bool running = false;

    void TearDown() {
        http.reset();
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
    if (!error) error = &ignored;
    Impl& s = *impl_;
    if (s.running) {
        *error = "the server is already running";
        return false;
    }
    const ServerOptions& o = s.options;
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
    if (o.tlsCert.empty() != o.tlsKey.empty()) {
        *error = "--tls-cert and --tls-key go together";
        return false;
    }

    try {
        auto context = std::make_unique<ServerContext>();
        context->options = o;
        const auto dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
        context->dataDir = dataDir / "server";
        context->picturesDir = context->dataDir / "pictures";
        std::filesystem::create_directories(context->picturesDir);

        // Connections open on demand; a busy server keeps about one per worker thread.
        context->db = std::make_unique<DatabasePool>(context->dataDir / "quorvelle.sqlite", 64);
        {
            auto db = context->db->Acquire();
            MigrateSchema(*db);
        }

        std::vector<std::string> warnings;
        const auto puzzles = o.puzzlesDir.empty()
                                 ? std::filesystem::path(QUORVELLE_CONTENT_DIR) / "puzzles"
                                 : o.puzzlesDir;
        context->catalog = PuzzleCatalog::Load(puzzles, &warnings);
        context->store = StoreProducts::Load(
            o.storeCatalog.empty() ? std::filesystem::path(QUORVELLE_CONTENT_DIR) / "store.json"
                                   : o.storeCatalog,
            &warnings);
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
        context->devStoreSells = o.devStore == "on" || (o.devStore == "auto" && IsLoopback(host));
        if (!context->adNetwork.Load(o.adsDir, error)) return false;
        context->push.Open(*context->db);

        s.context = std::move(context);
        s.api = std::make_unique<ApiDispatcher>(*s.context);
        s.social = std::make_unique<DevSocialNetwork>(*s.context);
        s.http = std::make_unique<HttpFrontend>(*s.context, *s.api, *s.social);
        if (!s.http->Bind(host, port, error)) {
            s.TearDown();
            return false;
        }
    } catch (const std::exception& e) {
        *error = e.what();
        s.TearDown();
        return false;
    }

    s.serving = std::thread([http = s.http.get()] { http->Serve(); });
    s.http->WaitUntilServing();
    s.running = true;
    if (o.accessLog)
        LogLine("quorvelle-server listening on " + s.http->baseUrl() + ", data folder " +
                s.context->dataDir.parent_path().string());
    return true;
}

void EmbeddedServer::Stop() {
    Impl& s = *impl_;
    if (!s.running) return;
    s.context->push.Shutdown();
    s.http->Stop();
    if (s.serving.joinable()) s.serving.join();
    s.TearDown();
    s.running = false;
    if (s.options.accessLog) LogLine("quorvelle-server stopped");
}

int EmbeddedServer::Port() const {
    return impl_->http ? impl_->http->port() : 0;
}

std::string EmbeddedServer::BaseUrl() const {
    return impl_->http ? impl_->http->baseUrl() : std::string();
}

}  // namespace quorvelle::server
