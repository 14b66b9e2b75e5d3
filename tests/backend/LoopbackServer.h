// A scriptable HTTP server for the backend client's tests: bound to 127.0.0.1 on a port the OS
// picks, ready when the constructor returns, stopped and joined by the destructor. Each test
// scripts how the endpoint answers the connectivity probe (a GET without a query) and the API
// calls (a GET with a query, or a POST), and reads back every request it received.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace qvtest {

class LoopbackServer {
  public:
    struct Part {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };
    struct Seen {
        std::string method;  // "GET" or "POST"
        std::string target;  // path and query exactly as sent
        std::string query;   // the part after "?" (empty for the probe)
        std::string contentType;
        std::string body;         // a plain POST's body
        std::vector<Part> parts;  // a multipart POST's parts, in the order sent
    };
    struct Answer {
        int status = 200;
        std::string body;
        double delaySeconds = 0;  // held this long (or until the server stops) before answering
    };
    using Script = std::function<Answer(const Seen&)>;

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // Probe default: 200 with a small JSON body. API default: 200, {"responseCode":1,...}.
    void SetProbe(Script script);
    void SetApi(Script script);
    // The API answers every call with this status and body.
    void AnswerApi(int status, std::string body);

    std::vector<Seen> requests() const;
    // Queries of the API GETs received so far, in arrival order.
    std::vector<std::string> apiQueries() const;
    size_t probeCount() const;

  private:
    void Handle(const httplib::Request& req, httplib::Response& res, std::string body,
                std::vector<Part> parts);

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    Script probe_;
    Script api_;
    std::vector<Seen> seen_;
};

}  // namespace qvtest
