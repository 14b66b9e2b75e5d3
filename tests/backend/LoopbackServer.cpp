// The scriptable loopback server.
#include "tests/backend/LoopbackServer.h"

#include <chrono>
#include <stdexcept>

namespace qvtest {

// Answers HTTP requests on a background thread, using two scripts that a test can replace while
// the server runs. The GET and POST routes both end in Handle, which records the request, picks a
// script and writes its answer. The mutex guards the scripts, the record of requests and the stop
// flag, since the test's thread and the server's threads share them. A condition variable lets the
// destructor cut delayed answers short.
LoopbackServer::LoopbackServer() {
    probe_ = [](const Seen&) { return Answer{200, R"({"status":"ok"})", 0}; };
    api_ = [](const Seen&) { return Answer{200, R"({"responseCode":1,"responseMsg":{}})", 0}; };
    server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
        Handle(req, res, {}, {});
    });
    server_.Post(".*", [this](const httplib::Request& req, httplib::Response& res,
                              const httplib::ContentReader& reader) {
        std::string body;
        std::vector<Part> parts;
        if (req.is_multipart_form_data()) {
            reader(
                [&parts](const httplib::MultipartFormData& header) {
                    parts.push_back({header.name, header.filename, header.content_type, {}});
                    return true;
                },
                [&parts](const char* data, size_t length) {
                    // A part's content may come in several pieces after its header, so each piece
                    // is appended to the part opened last.
                    parts.back().content.append(data, length);
                    return true;
                });
        } else {
            reader([&body](const char* data, size_t length) {
                body.append(data, length);
                return true;
            });
        }
        Handle(req, res, std::move(body), std::move(parts));
    });
    server_.set_tcp_nodelay(true);  // no delayed-ACK stall between headers and body
    // Binding happens before the thread starts, so the port is known and a failure is thrown to
    // the constructor's caller.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server cannot bind");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a waiting handler cannot test the flag, miss the
        // notification and sleep on.
        stopping_ = true;
    }
    // Handlers are released before the join; otherwise an answer with a 20 second delay would hold
    // up the destructor that long.
    released_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

void LoopbackServer::SetProbe(Script script) {
    std::lock_guard lock(mutex_);
    probe_ = std::move(script);
}

void LoopbackServer::SetApi(Script script) {
    std::lock_guard lock(mutex_);
    api_ = std::move(script);
}

void LoopbackServer::AnswerApi(int status, std::string body) {
    SetApi([status, body](const Seen&) { return Answer{status, body, 0}; });
}

std::vector<LoopbackServer::Seen> LoopbackServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

std::vector<std::string> LoopbackServer::apiQueries() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> queries;
    for (const Seen& s : seen_)
        if (s.method == "GET" && !s.query.empty()) queries.push_back(s.query);
    return queries;
}

size_t LoopbackServer::probeCount() const {
    std::lock_guard lock(mutex_);
    size_t n = 0;
    for (const Seen& s : seen_)
        if (s.method == "GET" && s.query.empty()) ++n;
    return n;
}

void LoopbackServer::Handle(const httplib::Request& req, httplib::Response& res, std::string body,
                            std::vector<Part> parts) {
    Seen seen;
    seen.method = req.method;
    seen.target = req.target;
    const size_t q = req.target.find('?');
    // Cut from the raw target, so the percent-encoding stays as sent. A target ending in a bare
    // "?" gives an empty query and counts as a probe.
    if (q != std::string::npos) seen.query = req.target.substr(q + 1);
    seen.contentType = req.get_header_value("Content-Type");
    seen.body = std::move(body);
    seen.parts = std::move(parts);

    Script script;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the script and its delay run, so a test can already see a request that
        // is still waiting for its answer.
        seen_.push_back(seen);
        // Copied so that it runs outside the lock: a script may then call this server's own
        // methods, and a test may replace it meanwhile.
        script = (seen.method == "GET" && seen.query.empty()) ? probe_ : api_;
    }
    const Answer answer = script(seen);
    if (answer.delaySeconds > 0) {
        // Waiting gives up the mutex, so other requests go on being served during the delay.
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::duration<double>(answer.delaySeconds),
                           [this] { return stopping_; });
    }
    res.status = answer.status;
    // A 204 response has no body in HTTP.
    if (answer.status != 204) res.set_content(answer.body, "application/json");
}

}  // namespace qvtest
