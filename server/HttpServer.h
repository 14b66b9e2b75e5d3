// The event-driven HTTP/1.1 front end (Boost.Beast on Asio): a few event threads serve every
// connection, keep-alive costs no thread, and nothing a client sends can hold more than its own
// connection. It enforces the limits of HttpLimits (connections, header size and count, body
// size chunked or not, request and idle time), answers pipelined requests in order, writes one
// access-log record per request (rejected ones included, with their address and time), and
// stops within the drain time whatever the clients do. TLS when a certificate is given.
// Boost stays inside HttpServer.cpp; handlers see only HttpMessage.h.
#pragma once

#include "server/EmbeddedServer.h"
#include "server/HttpMessage.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace quorvelle::server {

// One request being answered. The handler gets it on an event thread and may answer at once or
// later from any thread; the connection waits (reading nothing more) until it does.
class HttpExchange {
  public:
    virtual ~HttpExchange() = default;
    virtual HttpRequest& request() = 0;
    // Sends the answer; only the first call counts.
    virtual void Respond(HttpResponse response) = 0;
    // Runs `action` on the connection's event thread.
    virtual void Post(std::function<void()> action) = 0;
    // Runs `action` on the connection's event thread after `delay`, unless answered by then.
    virtual void After(std::chrono::milliseconds delay, std::function<void()> action) = 0;
};

// What the access log records of one request.
struct AccessRecord {
    std::string_view remote, method, target;  // target as received (the log masks it)
    int status = 0;
    int envelopeCode = -1;
    double milliseconds = 0;
};

class HttpServer {
  public:
    using Handler = std::function<void(const std::shared_ptr<HttpExchange>&)>;

    struct Settings {
        HttpLimits limits;
        int ioThreads = 1;  // 0 = one per usable core
        std::filesystem::path tlsCert, tlsKey;
        std::function<void(const AccessRecord&)> log;  // empty = no access log
    };

    HttpServer(Settings settings, Handler handler);
    ~HttpServer();  // stops
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds HOST:PORT (port 0 = any free port) with a backlog fit for bursts.
    bool Bind(const std::string& host, int port, std::string* error);
    // Starts the event threads; returns at once.
    void Start();
    // Refuses new connections, closes idle ones, lets requests in flight finish for the drain
    // time (their answers close the connection), then closes everything and joins the threads.
    void Stop();
    // True once Stop() began: the health check reports it, answers close their connection.
    bool draining() const;
    int port() const;
    bool tls() const;

    struct Impl;  // HttpServer.cpp's; public so that its connection classes can name it

  private:
    std::unique_ptr<Impl> impl_;
};

// The usable cores of this process (its CPU affinity), at least 1.
int UsableCores();

}  // namespace quorvelle::server
