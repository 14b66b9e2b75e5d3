// The HTTP side of the server: the API endpoint (GET with a query, POST with a multipart
// form), stored pictures, house-ad media, the development social network, push channel and
// store (DevStore), the access log. Bind() then Serve() on a thread of the caller's; Stop()
// from any thread.
#pragma once

#include "server/ApiDispatcher.h"
#include "server/DevSocialNetwork.h"
#include "server/ServerContext.h"

#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
}  // namespace httplib

namespace quorvelle::server {

inline constexpr const char* kApiPath = "/QUORVELLE/API/V2/rest.php";

// The HTTP layer's settings (worker pool, keep-alive, Nagle off, time-outs, body limit), shared
// by the server and the benchmark's ceiling so both run the same layer.
void ConfigureHttpLayer(httplib::Server& server);

class HttpFrontend {
  public:
    static constexpr std::size_t kMaxBodyBytes = 2 * 1024 * 1024;

    HttpFrontend(ServerContext& context, ApiDispatcher& api, DevSocialNetwork& social);
    ~HttpFrontend();

    // Binds HOST:PORT (port 0 = any free port); the public base URL follows from it.
    bool Bind(const std::string& host, int port, std::string* error);
    void Serve();  // blocks until Stop(); in-flight requests finish before it returns
    // Waits (briefly) until Serve() accepts connections, so that a Stop() right after is seen.
    void WaitUntilServing();
    void Stop();
    int port() const { return port_; }
    const std::string& baseUrl() const { return baseUrl_; }

  private:
    void Install();
    void InstallDevAdNetwork(httplib::Server& http);  // in DevAdNetworkRoutes.cpp
    std::string BaseUrlFor(const httplib::Request& req) const;

    ServerContext& context_;
    ApiDispatcher& api_;
    DevSocialNetwork& social_;
    std::unique_ptr<httplib::Server> http_;
    int port_ = 0;
    bool wildcard_ = false;
    std::string scheme_ = "http";
    std::string baseUrl_;
};

}  // namespace quorvelle::server
