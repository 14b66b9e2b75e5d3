// The server's routes over HttpServer: the API endpoint (GET with a query, POST with a
// multipart or URL-encoded form), stored pictures, house-ad media, the health check, and, when
// the development services are on, the social network, the push channel with its waiting
// polls, and the store (DevStore). Requests that wait on the store run on the worker pool; reads of
// an embedded store run on the event threads. Every answer goes through the access log with
// credentials masked.
#pragma once

#include "server/ApiDispatcher.h"
#include "server/DevSocialNetwork.h"
#include "server/HttpServer.h"
#include "server/ServerContext.h"
#include "server/WorkerPool.h"

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace quorvelle::server {

inline constexpr const char* kApiPath = "/QUORVELLE/API/V2/rest.php";

class HttpFrontend {
  public:
    HttpFrontend(ServerContext& context, ApiDispatcher& api, DevSocialNetwork& social,
                 WorkerPool& workers);
    ~HttpFrontend();

    // Binds HOST:PORT (port 0 = any free port); the public base URL follows from it.
    bool Bind(const std::string& host, int port, std::string* error);
    void Start();
    // Drains and closes every connection (see HttpServer::Stop).
    void Stop();
    int port() const { return port_; }
    const std::string& baseUrl() const { return baseUrl_; }

  private:
    using Run = std::function<void(HttpRequest&, HttpResponse&)>;
    struct Route {
        std::string method;
        std::regex pattern;
        Run run;
    };
    struct Poll;

    void Install();
    void Add(const char* method, const char* pattern, Run run);
    void Handle(const std::shared_ptr<HttpExchange>& exchange);
    void Api(const std::shared_ptr<HttpExchange>& exchange);
    void StartPoll(const std::shared_ptr<HttpExchange>& exchange);
    // Runs `run` on a worker and answers with what it made (500 if it threw).
    void OnWorker(const std::shared_ptr<HttpExchange>& exchange, Run run);
    void InstallDevAdNetwork();  // in DevAdNetworkRoutes.cpp
    std::string BaseUrlFor(const HttpRequest& req) const;

    ServerContext& context_;
    ApiDispatcher& api_;
    DevSocialNetwork& social_;
    WorkerPool& workers_;
    std::unique_ptr<HttpServer> http_;
    std::vector<Route> routes_;
    int port_ = 0;
    bool wildcard_ = false;
    std::string scheme_ = "http";
    std::string baseUrl_;
};

}  // namespace quorvelle::server
