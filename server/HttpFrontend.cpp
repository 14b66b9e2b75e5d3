// Routes, the API endpoint, the waiting polls and the access log.
#include "server/HttpFrontend.h"

#include "server/AccessLog.h"
#include "server/DevStore.h"
#include "server/Envelope.h"
#include "server/FormData.h"
#include "server/Text.h"

#include <fstream>
#include <sstream>

namespace quorvelle::server {
namespace {

// False means the file could not be opened, and *out is then unchanged. An empty file counts as
// read and gives an empty string.
bool ReadWhole(const std::filesystem::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

std::string MediaType(const std::string& name) {
    // Only the text behind the last dot counts, and its case matters: clip.min.mp4 is video/mp4,
    // while a name ending in PNG or one without a dot is sent as application/octet-stream.
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "png") return "image/png";
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "gif") return "image/gif";
    if (ext == "mp4") return "video/mp4";
    if (ext == "webm") return "video/webm";
    return "application/octet-stream";
}

void JsonError(HttpResponse& res, int status, const std::string& message) {
    res.status = status;
    res.Set(Dump({{"error", message}}), "application/json");
}

// Decides whether BaseUrlFor may build links from a client's Host header. Letters, digits, dots,
// dashes, colons and square brackets pass, so [::1]:8080 is accepted, while a slash, a space or an
// @ rejects the whole value.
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

// Reads the code back out of a finished envelope for the access log. It relies on responseCode
// being the first field, as SuccessEnvelope and FailureEnvelope write it:
// {"responseCode":1,"responseInfo":… gives 1. A body that starts otherwise gives -1.
int EnvelopeCode(std::string_view body) {
    static constexpr std::string_view kPrefix = "{\"responseCode\":";
    if (!body.starts_with(kPrefix)) return -1;
    const auto end = body.find(',', kPrefix.size());
    const auto value = ParseInt(body.substr(kPrefix.size(), end - kPrefix.size()));
    return value ? static_cast<int>(*value) : -1;
}

HttpResponse EnvelopeAnswer(std::string envelope) {
    HttpResponse res;
    // The code has to be read before the next line moves the text away.
    res.envelopeCode = EnvelopeCode(envelope);
    res.Set(std::move(envelope), "application/json");
    return res;
}

}  // namespace

// One waiting /push/poll. Lives on its connection's event thread: the worker only takes the
// messages. Kept alive by its time-out; the push channel wakes it through a weak reference.
struct HttpFrontend::Poll : std::enable_shared_from_this<Poll> {
    HttpFrontend* frontend = nullptr;
    std::shared_ptr<HttpExchange> exchange;
    std::string token, address;
    std::optional<std::int64_t> ack;  // the device acknowledges what it has
    // The handle that Wait returned; Finish gives it back through StopWaiting.
    std::uint64_t waiter = 0;
    bool looking = false;  // a take is on a worker
    bool again = false;    // woken while looking
    bool expired = false;
    bool done = false;

    // Starts one take on a worker, never two at once. A wake-up that arrives while a take is out
    // only sets again, and Taken then looks once more, so a message queued just after the running
    // take read the store is not missed.
    void Look() {
        if (done) return;
        if (looking) {
            again = true;
            return;
        }
        looking = true;
        auto self = shared_from_this();
        // The worker reads only fields that StartPoll set before the first look. What it found
        // goes back through exchange->Post, so the flags change on the event thread alone and need
        // no lock.
        const bool posted = frontend->workers_.Post([self] {
            std::optional<std::vector<PushChannel::Queued>> taken;
            try {
                PushChannel& push = self->frontend->context_.push;
                DatabasePool& db = *self->frontend->context_.db;
                // No value means the token is unknown and ends the poll with a 400; an empty list
                // means nothing is queued yet.
                taken = self->ack ? push.Acknowledge(db, self->token, *self->ack)
                                  : push.Take(db, self->token);
            } catch (const std::exception& e) {
                LogLine(std::string("server error: ") + e.what());
                // A failed take counts as an empty one, so the client goes on waiting instead of
                // being told that its token is unknown.
                taken = std::vector<PushChannel::Queued>{};
            }
            self->exchange->Post(
                [self, taken = std::move(taken)]() mutable { self->Taken(std::move(taken)); });
        });
        if (!posted) Finish(200, "{\"messages\":[]}");
    }

    void Taken(std::optional<std::vector<PushChannel::Queued>> taken) {
        looking = false;
        if (done) return;
        if (!taken) return Finish(400, Dump({{"error", "unknown push token"}}));
        // An empty result also ends the poll once the time is up or the channel is shutting down;
        // otherwise the poll stays open until a wake-up or its time-out.
        if (!taken->empty() || expired || frontend->context_.push.shuttingDown())
            return Finish(200, PushChannel::AnswerBody(*taken));
        if (again) {
            again = false;
            Look();
        }
    }

    void Expire() {
        expired = true;
        // With a take still out, the answer is left to Taken, which sees expired and sends
        // whatever the take brought back. Answering here would drop messages already taken.
        if (!looking) Finish(200, "{\"messages\":[]}");
    }

    void Finish(int status, std::string body) {
        // A time-out, a wake-up and a take can each try to end the poll. The flag lets the first
        // one through, so the exchange gets one answer and the EnterPoll of StartPoll is matched
        // by one LeavePoll.
        if (done) return;
        done = true;
        frontend->context_.push.StopWaiting(waiter);
        frontend->context_.push.LeavePoll(address);
        HttpResponse res;
        res.status = status;
        res.Set(std::move(body), "application/json");
        exchange->Respond(std::move(res));
    }
};

HttpFrontend::HttpFrontend(ServerContext& context, ApiDispatcher& api, DevSocialNetwork& social,
                           WorkerPool& workers)
    : context_(context), api_(api), social_(social), workers_(workers) {}

HttpFrontend::~HttpFrontend() = default;

// Must succeed before Start, which uses http_ without a check. The routes are installed here,
// ahead of serving, because Handle reads routes_ without a lock.
bool HttpFrontend::Bind(const std::string& host, int port, std::string* error) {
    const ServerOptions& o = context_.options;
    HttpServer::Settings settings;
    settings.limits = o.limits;
    settings.ioThreads = o.sizing.ioThreads;
    settings.tlsCert = o.tlsCert;
    settings.tlsKey = o.tlsKey;
    if (o.accessLog)
        settings.log = [](const AccessRecord& r) {
            LogLine(
                AccessLine(r.remote, r.method, r.target, r.status, r.envelopeCode, r.milliseconds));
        };
    http_ = std::make_unique<HttpServer>(
        std::move(settings), [this](const std::shared_ptr<HttpExchange>& e) { Handle(e); });
    if (!http_->Bind(host, port, error)) return false;
    scheme_ = http_->tls() ? "https" : "http";
    // Asked of the server rather than copied from the argument, since port 0 lets the system
    // choose one.
    port_ = http_->port();
    wildcard_ = host == "0.0.0.0" || host == "::" || host.empty();
    const std::string shown = wildcard_                             ? std::string("127.0.0.1")
                              : host.find(':') != std::string::npos ? "[" + host + "]"
                                                                    : host;
    baseUrl_ = scheme_ + "://" + shown + ":" + std::to_string(port_);
    Install();
    return true;
}

void HttpFrontend::Start() {
    http_->Start();
}

void HttpFrontend::Stop() {
    // Does nothing when Bind was never called.
    if (http_) http_->Stop();
}

std::string HttpFrontend::BaseUrlFor(const HttpRequest& req) const {
    if (!wildcard_) return baseUrl_;
    const std::string* host = req.Header("host");
    return host && IsHostHeader(*host) ? scheme_ + "://" + *host : baseUrl_;
}

void HttpFrontend::Add(const char* method, const char* pattern, Run run) {
    routes_.push_back(Route{method, std::regex(pattern), std::move(run)});
}

void HttpFrontend::OnWorker(const std::shared_ptr<HttpExchange>& exchange, Run run) {
    // Runs a route away from the event thread, as routes may wait on the store or read files. The
    // exchange is answered on each path: by the route, after an exception, or below when the pool
    // takes no more work.
    const bool posted = workers_.Post([exchange, run = std::move(run)] {
        HttpResponse res;
        try {
            run(exchange->request(), res);
        } catch (const std::exception& e) {
            LogLine(std::string("server error: ") + e.what());
            // Starts from a fresh response so that nothing the route had already set goes out with
            // the error.
            res = HttpResponse{};
            JsonError(res, 500, "server error");
        }
        exchange->Respond(std::move(res));
    });
    if (!posted) {
        HttpResponse res;
        JsonError(res, 503, "the server is stopping");
        exchange->Respond(std::move(res));
    }
}

void HttpFrontend::Handle(const std::shared_ptr<HttpExchange>& exchange) {
    HttpRequest& req = exchange->request();
    ParseUrlEncoded(req.query, req.params);
    // The API and the waiting poll are picked out before the table because they choose their own
    // threads; the routes in the table all go to a worker.
    if (req.path == kApiPath && (req.method == "GET" || req.method == "POST")) return Api(exchange);
    if (req.path == "/push/poll" && req.method == "GET" && context_.options.devServices)
        return StartPoll(exchange);
    for (const auto& route : routes_) {
        if (route.method != req.method) continue;
        std::smatch m;
        // The pattern must match the whole path, and the first fitting route in order of
        // installation wins. matches[0] is then the path and matches[1] the first group, empty
        // when an optional group took no part.
        if (!std::regex_match(req.path, m, route.pattern)) continue;
        for (const auto& part : m)
            req.matches.push_back(part.str());
        return OnWorker(exchange, route.run);
    }
    HttpResponse res;
    JsonError(res, 404, "not found");
    exchange->Respond(std::move(res));
}

void HttpFrontend::Api(const std::shared_ptr<HttpExchange>& exchange) {
    HttpRequest& req = exchange->request();
    auto request = std::make_shared<ApiRequest>();
    // The call owns the parameters from here on (the log keeps the target as received).
    for (auto& [key, value] : req.params)
        request->Add(std::move(key), std::move(value));
    req.params.clear();
    if (req.method == "POST") {
        const std::string* type = req.Header("content-type");
        const std::string contentType = type ? *type : "";
        std::vector<MultipartPart> parts;
        if (ParseMultipart(contentType, req.body, parts)) {
            for (auto& part : parts) {
                // A part with a file name is a file, and so is profile_picture even when the
                // client sends it without one. This also decides the thread below, since a call
                // with files is not offered to the store's writer.
                if (part.filename.empty() && part.name != "profile_picture")
                    request->Add(std::move(part.name), std::move(part.content));
                else
                    request->AddFile(std::move(part.name), std::move(part.content));
            }
        } else if (contentType.rfind("multipart/", 0) == 0) {
            HttpResponse res;
            JsonError(res, 400, "the multipart form cannot be read");
            return exchange->Respond(std::move(res));
        } else if (contentType.rfind("application/x-www-form-urlencoded", 0) == 0) {
            FormPairs pairs;
            ParseUrlEncoded(req.body, pairs);
            for (auto& [key, value] : pairs)
                request->Add(std::move(key), std::move(value));
        }
    }
    // A POST whose body is of some other type adds nothing, so without query parameters it gets
    // this answer too.
    if (request->empty()) {
        // The client's connectivity probe.
        return exchange->Respond(
            EnvelopeAnswer(SuccessEnvelope(Reply({{"status", "ok"}}, "Quorvelle API"))));
    }
    const std::string baseUrl = BaseUrlFor(req);
    const std::string* method = request->Find("methodName");
    if (context_.db->FastReads() && method && api_.IsReadOnly(*method)) {
        // Answered here on the event thread. The reading calls it answers one after another
        // share a read transaction, ended once the calls it has ready now are answered.
        DatabasePool::KeepReads keep(*context_.db);
        HttpResponse answer = EnvelopeAnswer(api_.Handle(*request, baseUrl));
        // The end is posted, not called, so that the read transaction outlasts this call and can
        // serve the calls handled before the posted piece runs.
        if (keep.EndIsOurs()) exchange->Post([] { DatabasePool::EndKeptRead(); });
        return exchange->Respond(std::move(answer));
    }
    // A writing call runs on the store's writer thread where it has one (not an upload: its
    // picture is decoded on a worker), else on a worker.
    if (!request->HasFiles() && context_.db->Submit([this, exchange, request, baseUrl] {
            // The answer is held back until the outcome of the commit is known: an envelope that
            // reports success must not go out for a change that was not stored. The shared pointer
            // keeps the callback copyable while its text can still be moved out.
            auto envelope = std::make_shared<std::string>(api_.Handle(*request, baseUrl));
            return DatabasePool::Finish([exchange, envelope](bool committed) {
                exchange->Respond(EnvelopeAnswer(
                    committed ? std::move(*envelope)
                              : FailureEnvelope(code::kServerError, "server error")));
            });
        }))
        return;
    // Reached when the call carries files or when Submit returned false; the writer has not taken
    // the call then, so it runs once.
    const bool posted = workers_.Post([this, exchange, request, baseUrl] {
        exchange->Respond(EnvelopeAnswer(api_.Handle(*request, baseUrl)));
    });
    // Callers of the API expect an envelope, so this refusal is one too, unlike the plain JSON
    // error of OnWorker.
    if (!posted) exchange->Respond(EnvelopeAnswer(FailureEnvelope(11, "the server is stopping")));
}

void HttpFrontend::StartPoll(const std::shared_ptr<HttpExchange>& exchange) {
    HttpRequest& req = exchange->request();
    HttpResponse res;
    // A repeated token is refused like a missing one, as it would be unclear which was meant. The
    // same goes for timeout and ack below.
    if (req.ParamCount("token") != 1) {
        JsonError(res, 400, "token is needed");
        return exchange->Respond(std::move(res));
    }
    std::int64_t seconds = PushChannel::kMaxPollSeconds;
    if (req.HasParam("timeout")) {
        const auto value =
            req.ParamCount("timeout") == 1 ? ParseInt(req.Param("timeout")) : std::nullopt;
        if (!value || *value < 0) {
            JsonError(res, 400, "timeout is not a number");
            return exchange->Respond(std::move(res));
        }
        // Longer waits are shortened without an error. A timeout of 0 is allowed and asks for what
        // is queued now: if it fires during the first look, Taken still answers with what that
        // look found.
        seconds = std::min<std::int64_t>(*value, PushChannel::kMaxPollSeconds);
    }
    std::optional<std::int64_t> ack;
    if (req.HasParam("ack")) {
        ack = req.ParamCount("ack") == 1 ? ParseInt(req.Param("ack")) : std::nullopt;
        if (!ack || *ack < 0) {
            JsonError(res, 400, "ack is not a message id");
            return exchange->Respond(std::move(res));
        }
    }
    const std::string token = req.Param("token");
    if (!PushChannel::IsWellFormed(token)) {
        JsonError(res, 400, "unknown push token");
        return exchange->Respond(std::move(res));
    }
    // Comes after all the checks on the parameters, because from here on the place taken for this
    // address has to be given back, which Finish does.
    if (!context_.push.EnterPoll(req.remoteAddress)) {
        JsonError(res, 429, "too many waiting polls from this address");
        return exchange->Respond(std::move(res));
    }
    auto poll = std::make_shared<Poll>();
    poll->frontend = this;
    poll->exchange = exchange;
    poll->token = token;
    poll->ack = ack;
    poll->address = req.remoteAddress;
    std::weak_ptr<Poll> weak = poll;
    // Registering before the first look leaves no gap: a message that arrives in between either is
    // found by the look or wakes the poll. The callback holds a weak reference, so it does not
    // keep an answered poll alive, and posts to the event thread instead of calling Look directly.
    poll->waiter = context_.push.Wait(token, [weak] {
        if (auto p = weak.lock()) p->exchange->Post([p] { p->Look(); });
    });
    // A waiter of 0 means the channel did not register the poll; with nothing to wake it, it is
    // answered empty at once.
    if (poll->waiter == 0) return poll->Finish(200, "{\"messages\":[]}");
    exchange->After(std::chrono::seconds(seconds), [poll] { poll->Expire(); });
    poll->Look();
}

void HttpFrontend::Install() {
    Add("GET", R"(/pictures/(\d{1,12})\.png)", [this](HttpRequest& req, HttpResponse& res) {
        // Twelve digits at most fit a 64-bit integer with room to spare.
        const auto id = ParseInt(req.matches[1]);
        std::string png;
        {
            // The inner block gives the connection back to the pool before the answer is put
            // together.
            auto db = context_.db->Acquire();
            auto st = db->Prepare("SELECT png FROM pictures WHERE user_id = ?1");
            st.BindAll(id.value_or(0));
            if (st.Step()) png = st.Bytes(0);
        }
        // No row and an empty picture are treated alike.
        if (png.empty()) return JsonError(res, 404, "no such picture");
        res.Set(std::move(png), "image/png");
        // PNG data is compressed already, so compressing it again would cost time for next to no
        // gain.
        res.compressible = false;
    });

    Add("GET", R"(/ads/([A-Za-z0-9._-]{1,128}))", [this](HttpRequest& req, HttpResponse& res) {
        const std::string& name = req.matches[1];
        const auto path = context_.ads.MediaPath(name);
        std::string bytes;
        if (!path || !ReadWhole(*path, &bytes)) return JsonError(res, 404, "no such ad media");
        // Asked only once the file has been read, so a request that ends in a 404 does not reach
        // the ad network's switch.
        if (context_.adNetwork.NextMediaBroken()) bytes = DevAdNetwork::Broken(bytes);
        res.Set(std::move(bytes), MediaType(name));
        res.compressible = false;
    });

    // For a load balancer: 200 while this process serves and reaches its store, 503 while it
    // drains or when the store does not answer.
    Add("GET", "/health", [this](HttpRequest&, HttpResponse& res) {
        // Draining is checked first, so the answer during a stop does not depend on the store.
        if (http_->draining()) return JsonError(res, 503, "draining");
        try {
            auto db = context_.db->Acquire();
            // Running a real statement shows that the store answers, not merely that the pool had
            // a connection to give.
            db->Prepare("SELECT 1").Run();
        } catch (const std::exception& e) {
            return JsonError(res, 503, std::string("store unavailable: ") + e.what());
        }
        res.Set(R"({"status":"ok"})", "application/json");
    });

    // The development store refuses to sell unless the settings let it (see DevStore.h).
    InstallDevStore(
        [this](const char* path, DevRoute run) {
            Add("GET", path,
                [run = std::move(run)](HttpRequest& req, HttpResponse& res) { run(req, res); });
        },
        context_);

    // The routes above exist in every configuration, those below only with the development
    // services. Handle checks the same option for /push/poll, which is not in the table.
    if (!context_.options.devServices) return;

    InstallDevAdNetwork();

    Add("GET", "/social/signin",
        [this](HttpRequest& req, HttpResponse& res) { social_.SignIn(req, res, BaseUrlFor(req)); });
    // The optional group tells social_.Me what is wanted: /social/graph/me gives an empty string,
    // /social/graph/me/friends gives /friends.
    Add("GET", R"(/social/graph/me(/picture|/permissions|/friends)?)",
        [this](HttpRequest& req, HttpResponse& res) {
            social_.Me(req, res, req.matches[1], BaseUrlFor(req));
        });
    Add("GET", R"(/social/graph/(\d{1,18})/picture)", [this](HttpRequest& req, HttpResponse& res) {
        // Eighteen digits are the most that fit a signed 64-bit integer whatever the digits are,
        // so the parse cannot overflow.
        const auto id = ParseInt(req.matches[1]);
        social_.Picture(req, res, id.value_or(0), BaseUrlFor(req));
    });

    Add("GET", "/push/register", [this](HttpRequest&, HttpResponse& res) {
        res.Set(Dump({{"token", context_.push.Register(*context_.db, context_.Now())}}),
                "application/json");
    });
}

}  // namespace quorvelle::server
