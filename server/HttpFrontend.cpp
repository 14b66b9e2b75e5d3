// Routes and HTTP settings.
#include "server/HttpFrontend.h"

#include "server/AccessLog.h"
#include "server/DevStore.h"
#include "server/ElasticThreadPool.h"
#include "server/Envelope.h"
#include "server/Text.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace quorvelle::server {
namespace {

thread_local std::chrono::steady_clock::time_point requestStart;

bool ReadWhole(const std::filesystem::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

std::string MediaType(const std::string& name) {
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "mp4") return "video/mp4";
    if (ext == "webm") return "video/webm";
    return "application/octet-stream";
}

void JsonError(httplib::Response& res, int status, const std::string& message) {
    res.status = status;
    res.set_content(Dump({{"error", message}}), "application/json");
}

bool IsHostHeader(const std::string& host) {
    if (host.empty() || host.size() > 255) return false;
    for (char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
                        c == ']';
        if (!ok) return false;
    }
    return true;
}

int EnvelopeCode(const httplib::Response& res) {
    static constexpr std::string_view kPrefix = "{\"responseCode\":";
    const std::string_view body = res.body;
    if (!body.starts_with(kPrefix)) return -1;
    const auto end = body.find(',', kPrefix.size());
    const auto value = ParseInt(body.substr(kPrefix.size(), end - kPrefix.size()));
    return value ? static_cast<int>(*value) : -1;
}

}  // namespace

void ConfigureHttpLayer(httplib::Server& server) {
    server.new_task_queue = [] { return new ElasticThreadPool(4, 256); };
    server.set_keep_alive_max_count(100000);
    // Short enough that Stop() is not held up long by idle keep-alive connections.
    server.set_keep_alive_timeout(2);
    server.set_tcp_nodelay(true);
    server.set_read_timeout(5);
    server.set_write_timeout(5);
    server.set_payload_max_length(HttpFrontend::kMaxBodyBytes);
}

HttpFrontend::HttpFrontend(ServerContext& context, ApiDispatcher& api, DevSocialNetwork& social)
    : context_(context), api_(api), social_(social) {}

HttpFrontend::~HttpFrontend() = default;

bool HttpFrontend::Bind(const std::string& host, int port, std::string* error) {
    if (!context_.options.tlsCert.empty()) {
        http_ = std::make_unique<httplib::SSLServer>(context_.options.tlsCert.c_str(),
                                                     context_.options.tlsKey.c_str());
        scheme_ = "https";
    } else {
        http_ = std::make_unique<httplib::Server>();
        scheme_ = "http";
    }
    if (!http_->is_valid()) {
        *error = "cannot load the TLS certificate or key";
        return false;
    }
    ConfigureHttpLayer(*http_);
    Install();
    if (port == 0) {
        port_ = http_->bind_to_any_port(host);
        if (port_ <= 0) {
            *error = "cannot listen on " + host + ":0";
            return false;
        }
    } else {
        if (!http_->bind_to_port(host, port)) {
            *error = "cannot listen on " + host + ":" + std::to_string(port);
            return false;
        }
        port_ = port;
    }
    wildcard_ = host == "0.0.0.0" || host == "::" || host.empty();
    const std::string shown = wildcard_                             ? std::string("127.0.0.1")
                              : host.find(':') != std::string::npos ? "[" + host + "]"
                                                                    : host;
    baseUrl_ = scheme_ + "://" + shown + ":" + std::to_string(port_);
    return true;
}

void HttpFrontend::Serve() {
    http_->listen_after_bind();
}

void HttpFrontend::WaitUntilServing() {
    for (int i = 0; i < 5000 && !http_->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void HttpFrontend::Stop() {
    if (http_) http_->stop();
}

std::string HttpFrontend::BaseUrlFor(const httplib::Request& req) const {
    if (!wildcard_) return baseUrl_;
    const std::string host = req.get_header_value("Host");
    return IsHostHeader(host) ? scheme_ + "://" + host : baseUrl_;
}

void HttpFrontend::Install() {
    auto& http = *http_;

    auto api = [this](const httplib::Request& req, httplib::Response& res) {
        ApiRequest request;
        for (const auto& [key, value] : req.params)
            request.Add(key, value);
        for (const auto& [key, part] : req.files) {
            if (part.filename.empty() && key != "profile_picture")
                request.Add(key, part.content);
            else
                request.AddFile(key, part.content);
        }
        if (request.empty()) {
            // The client's connectivity probe.
            res.set_content(SuccessEnvelope(Reply({{"status", "ok"}}, "Quorvelle API")),
                            "application/json");
            return;
        }
        res.set_content(api_.Handle(request, BaseUrlFor(req)), "application/json");
    };
    http.Get(R"(/QUORVELLE/API/V2/rest\.php)", api);
    http.Post(R"(/QUORVELLE/API/V2/rest\.php)", api);

    http.Get(R"(/pictures/(\d{1,12})\.png)",
             [this](const httplib::Request& req, httplib::Response& res) {
                 std::string bytes;
                 const auto path = context_.picturesDir / (std::string(req.matches[1]) + ".png");
                 if (!ReadWhole(path, &bytes)) return JsonError(res, 404, "no such picture");
                 res.set_content(std::move(bytes), "image/png");
             });

    http.Get(R"(/ads/([A-Za-z0-9._-]{1,128}))",
             [this](const httplib::Request& req, httplib::Response& res) {
                 const std::string name = req.matches[1];
                 const auto path = context_.ads.MediaPath(name);
                 std::string bytes;
                 if (!path || !ReadWhole(*path, &bytes))
                     return JsonError(res, 404, "no such ad media");
                 if (context_.adNetwork.NextMediaBroken()) bytes = DevAdNetwork::Broken(bytes);
                 res.set_content(std::move(bytes), MediaType(name));
             });

    http.Get("/social/signin", [this](const httplib::Request& req, httplib::Response& res) {
        social_.SignIn(req, res, BaseUrlFor(req));
    });
    http.Get(R"(/social/graph/me(/picture|/permissions|/friends)?)",
             [this](const httplib::Request& req, httplib::Response& res) {
                 social_.Me(req, res, std::string(req.matches[1]), BaseUrlFor(req));
             });
    http.Get(R"(/social/graph/(\d{1,18})/picture)",
             [this](const httplib::Request& req, httplib::Response& res) {
                 const auto id = ParseInt(std::string(req.matches[1]));
                 social_.Picture(req, res, id.value_or(0), BaseUrlFor(req));
             });

    InstallDevAdNetwork(http);

    http.Get("/push/register", [this](const httplib::Request&, httplib::Response& res) {
        res.set_content(Dump({{"token", context_.push.Register(*context_.db, context_.Now())}}),
                        "application/json");
    });
    http.Get("/push/poll", [this](const httplib::Request& req, httplib::Response& res) {
        if (req.get_param_value_count("token") != 1) return JsonError(res, 400, "token is needed");
        std::int64_t seconds = PushChannel::kMaxPollSeconds;
        if (req.has_param("timeout")) {
            const auto value = req.get_param_value_count("timeout") == 1
                                   ? ParseInt(req.get_param_value("timeout"))
                                   : std::nullopt;
            if (!value || *value < 0) return JsonError(res, 400, "timeout is not a number");
            seconds = std::min<std::int64_t>(*value, PushChannel::kMaxPollSeconds);
        }
        const auto messages =
            context_.push.Poll(req.get_param_value("token"), std::chrono::seconds(seconds));
        if (!messages) return JsonError(res, 400, "unknown push token");
        res.set_content(Dump({{"messages", *messages}}), "application/json");
    });

    InstallDevStore(http, context_);

    http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = std::chrono::steady_clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    http.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            JsonError(res, res.status,
                      res.status == 404   ? "not found"
                      : res.status == 413 ? "request too large"
                                          : "bad request");
            return httplib::Server::HandlerResponse::Handled;
        }));
    http.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr error) {
            std::string what = "unknown";
            try {
                if (error) std::rethrow_exception(error);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            LogLine("server error: " + what);
            if (req.path == kApiPath) {
                res.status = 200;
                res.set_content(FailureEnvelope(11, "server error"), "application/json");
            } else {
                JsonError(res, 500, "server error");
            }
        });
    if (context_.options.accessLog) {
        http.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            const auto elapsed = std::chrono::steady_clock::now() - requestStart;
            LogLine(AccessLine(req.remote_addr, req.method, req.target, res.status,
                               EnvelopeCode(res),
                               std::chrono::duration<double, std::milli>(elapsed).count()));
        });
    }
}

}  // namespace quorvelle::server
