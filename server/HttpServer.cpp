// Boost.Beast connections, limits, timers, compression and the drain on stop. Each event
// thread runs its own io_context (on a core of its own when there is one per core); a connection
// lives on one of them for its whole life, so its state needs no lock. The acceptor hands new
// connections round-robin to the threads.
#include "server/HttpServer.h"

#include "server/HandOff.h"

#include <pthread.h>
#include <sched.h>
#include <zlib.h>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <vector>

namespace quorvelle::server {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

std::string ToString(beast::string_view text) {
    return std::string(text.data(), text.size());
}

// Changes only the ASCII letters A to Z, whatever the locale, which is enough for header names and
// the tokens compared here.
std::string Lower(beast::string_view text) {
    std::string out(text.data(), text.size());
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Whether a list like "gzip, deflate;q=0.5" accepts `token` (a q of 0 refuses it).
bool ContainsToken(std::string_view list, std::string_view token) {
    // Takes one item off the front per turn. For "deflate;q=0, gzip" and the token "gzip", the
    // first item has the name "deflate" and is passed over; the second, with its leading space
    // removed, matches.
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        while (!item.empty() && item.front() == ' ')
            item.remove_prefix(1);
        const auto semi = item.find(';');
        std::string_view name = item.substr(0, semi);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name != token) continue;
        // Without a ';' the search starts at the item's end and finds nothing, so the token counts
        // as accepted. "gzip;q=0" gives 0 and is refused, "gzip;q=0.5" is accepted. The first item
        // with the right name decides.
        const auto q = item.find("q=", semi == std::string_view::npos ? item.size() : semi);
        return q == std::string_view::npos ||
               std::strtod(std::string(item.substr(q + 2)).c_str(), nullptr) > 0;
    }
    return false;
}

// The request head and body straight into an HttpRequest, with the header-field count and
// the body limit (chunked included) checked as they arrive.
class RequestParser final : public http::basic_parser<true> {
  public:
    // Both arguments are kept by reference, so the limits and the request must outlive the parser.
    RequestParser(const HttpLimits& limits, HttpRequest& out) : limits_(limits), out_(out) {
        header_limit(static_cast<std::uint32_t>(limits.maxHeaderBytes));
        body_limit(limits.maxBodyBytes);
    }

    // Stays false when the input fails before a whole request line was parsed; LogRequest then
    // falls back to the raw first line.
    bool sawRequestLine = false;
    bool tooManyFields = false;
    bool expectContinue = false;
    bool acceptsGzip = false;
    // Ten times the major number plus the minor: 11 is HTTP/1.1, 10 is HTTP/1.0. WriteResponse
    // picks the status line and the Connection header by it.
    int version = 11;

  private:
    void on_request_impl(http::verb, beast::string_view method, beast::string_view target,
                         int httpVersion, beast::error_code&) override {
        out_.method.assign(method.data(), method.size());
        out_.target.assign(target.data(), target.size());
        version = httpVersion;
        sawRequestLine = true;
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override {}
    void on_field_impl(http::field, beast::string_view name, beast::string_view value,
                       beast::error_code& ec) override {
        // With a limit of 100, the 101st field finds 100 stored and fails. StatusFor turns
        // header_limit into a 431.
        if (static_cast<int>(out_.headers.size()) >= limits_.maxHeaderFields) {
            tooManyFields = true;
            ec = http::error::header_limit;
            return;
        }
        std::string key = Lower(name);
        // Each further field of the same name sets the flag anew, so the last one decides.
        if (key == "expect") expectContinue = Lower(value) == "100-continue";
        if (key == "accept-encoding") acceptsGzip = ContainsToken(Lower(value), "gzip");
        out_.headers.emplace_back(std::move(key), ToString(value));
    }
    void on_header_impl(beast::error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& length,
                           beast::error_code& ec) override {
        // A declared length over the limit fails before the body is read. The reserve runs only
        // for a length that passed, so it asks for no more than maxBodyBytes.
        if (length && *length > limits_.maxBodyBytes) ec = http::error::body_limit;
        if (length && !ec) out_.body.reserve(static_cast<std::size_t>(*length));
    }
    std::size_t on_body_impl(beast::string_view body, beast::error_code& ec) override {
        return Append(body, ec);
    }
    void on_chunk_header_impl(std::uint64_t size, beast::string_view,
                              beast::error_code& ec) override {
        // Compares the size a chunk announces with the room left, before its data arrives. With a
        // limit of 100 and 80 bytes stored, a chunk of 21 fails and one of 20 passes. The inner
        // min keeps the unsigned subtraction from wrapping.
        if (size > limits_.maxBodyBytes - std::min(limits_.maxBodyBytes, out_.body.size()))
            ec = http::error::body_limit;
    }
    std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                   beast::error_code& ec) override {
        return Append(body, ec);
    }
    void on_finish_impl(beast::error_code&) override {}

    // Serves plain and chunked bodies alike. The result tells the parser how many bytes were
    // taken; a piece that would pass the limit is refused whole.
    std::size_t Append(beast::string_view body, beast::error_code& ec) {
        if (out_.body.size() + body.size() > limits_.maxBodyBytes) {
            ec = http::error::body_limit;
            return 0;
        }
        out_.body.append(body.data(), body.size());
        return body.size();
    }

    const HttpLimits& limits_;
    HttpRequest& out_;
};

// Sizes the output for the worst case first, so that a single deflate call with Z_FINISH can
// complete the stream. On false the content of `out` is of no use, and the caller sends the body
// as it was.
bool Gzip(std::string_view in, std::string& out) {
    z_stream z{};
    // Level 1 trades size for speed, as this runs on the event thread for each packed answer.
    // Adding 16 to the window bits asks zlib for the gzip format.
    if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    out.resize(deflateBound(&z, static_cast<uLong>(in.size())) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

// "Tue, 15 Nov 2023 08:12:31 GMT", computed once a second per thread.
const std::string& HttpDate() {
    // One copy per thread needs no lock. The reference returned stays valid, but its text changes
    // with a later call on the same thread.
    thread_local std::time_t shown = 0;
    thread_local std::string text;
    const std::time_t now = std::time(nullptr);
    if (now != shown) {
        std::tm tm{};
        gmtime_r(&now, &tm);
        char buffer[64];
        std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        text = buffer;
        shown = now;
    }
    return text;
}

const char* ReasonlessJson(int status) {
    switch (status) {
        case 400:
            return R"({"error":"bad request"})";
        case 408:
            return R"({"error":"request timeout"})";
        case 413:
            return R"({"error":"request too large"})";
        case 431:
            return R"({"error":"request header too large"})";
        case 503:
            return R"({"error":"server busy"})";
        default:
            return R"({"error":"server error"})";
    }
}

// The first line of what a client sent, for the log of a request that could not be read.
void FirstLine(const beast::flat_buffer& buffer, std::string& out) {
    // A flat_buffer holds its bytes in one piece, so a single view covers them. If there is
    // neither CR nor LF, both finds give npos and the whole text, up to 2048 bytes, is kept.
    const auto data = buffer.data();
    std::string_view text(static_cast<const char*>(data.data()),
                          std::min<std::size_t>(data.size(), 2048));
    text = text.substr(0, std::min(text.find('\r'), text.find('\n')));
    out.assign(text.data(), text.size());
}

}  // namespace

// The cores this process may run on, in order (empty when they cannot be read).
std::vector<int> UsableCpus() {
    std::vector<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// Keeps the calling thread on `cpu`.
void StayOn(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);  // a refusal leaves it free
}

// Counts the cores the process is allowed to use: one restricted to 2 cores of 16 gets 2.
// hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0) return n;
    }
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? static_cast<int>(n) : 1;
}

class ConnectionBase;

// What the event threads and their connections share. The constructor and Bind fill settings,
// handler and tls; connections only read them, so they take no lock. Values that change while the
// threads run are atomic.
struct HttpServer::Impl {
    // One event loop and the connections that live on it. Run queues a piece of work on the loop
    // and may be called from other threads, as asio::post allows that.
    struct EventThread final : HandOffTarget {
        void Run(std::function<void()> piece) override { asio::post(io, std::move(piece)); }

        // Connections add and remove themselves in their constructor and destructor. The set has
        // to stay declared before io: members are destroyed in reverse order, so handlers still
        // queued in io can take their connections with them while the set exists.
        std::unordered_set<ConnectionBase*> connections;  // touched only on this thread
        // The 1 tells asio that a single thread runs this context.
        asio::io_context io{1};
        std::optional<asio::steady_timer> sweep;
        // Keeps run() from returning when the loop has nothing to do; Stop gives it up.
        std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
        std::thread thread;
        int cpu = -1;  // the core it keeps to; -1 = any
    };

    Settings settings;
    Handler handler;
    std::vector<std::unique_ptr<EventThread>> threads;
    std::optional<tcp::acceptor> acceptor;
    std::optional<asio::steady_timer> acceptPause;
    std::optional<ssl::context> tls;
    std::atomic<std::size_t> nextThread{0};
    // Counts ConnectionBase objects, not open sockets: a closed connection still counts until its
    // last handler or exchange lets go of it.
    std::atomic<int> live{0};
    // Set by Stop and not cleared again. From then on KeepAlive is false, ReadNext closes and
    // Accept refuses new sockets.
    std::atomic<bool> draining{false};
    std::atomic<bool> started{false};
    std::mutex liveMutex;
    std::condition_variable liveChanged;
    std::atomic<std::int64_t> lastRefusalLog{0};
    std::atomic<int> refused{0};
    int port = 0;

    void Accept();
    void Sweep(EventThread& thread);
    using DueList = std::shared_ptr<std::vector<std::weak_ptr<ConnectionBase>>>;
    void CloseDue(EventThread& thread, DueList due, std::size_t from, Clock::time_point now);
    void Refuse(tcp::socket socket);
    // Stop tests `live` under liveMutex. Notifying under the same mutex means that Stop either
    // sees the lower count or is already waiting; without the lock the signal could fall between
    // its test and its wait and be lost.
    void ConnectionGone() {
        live.fetch_sub(1);
        std::lock_guard lock(liveMutex);
        liveChanged.notify_all();
    }
};

// What every connection does whatever its stream (plain TCP or TLS).
class ConnectionBase : public std::enable_shared_from_this<ConnectionBase> {
  public:
    // A request takes a connection from kIdle through kReading, kHandling and kWriting, then back
    // to kIdle, or straight to kReading when the next request is already buffered. A rejected
    // request skips kHandling. A TLS handshake counts as kIdle. kClosed is final and can follow
    // any other state.
    enum class State { kIdle, kReading, kHandling, kWriting, kClosed };

    // Has to run on the event thread that will own the connection, because it inserts into that
    // thread's set without a lock.
    ConnectionBase(HttpServer::Impl& server, HttpServer::Impl::EventThread& thread,
                   std::string peer, bool peerIsLoopback)
        : server_(server),
          thread_(thread),
          peer_(std::move(peer)),
          peerIsLoopback_(peerIsLoopback),
          timer_(thread.io) {
        server_.live.fetch_add(1);
        thread_.connections.insert(this);
    }
    // Leaves the set before the count drops, so once `live` reads 0 no set still points to a
    // connection.
    virtual ~ConnectionBase() {
        thread_.connections.erase(this);
        server_.ConnectionGone();
    }

    virtual void Start() = 0;
    virtual void Close() = 0;
    asio::io_context& io() { return thread_.io; }
    HandOffTarget& eventThread() { return thread_; }

    // Stop() began: a connection waiting for a request closes; one in a request finishes it.
    void Drain() {
        if (state_ == State::kIdle) Close();
    }

    // An answer that comes after the connection closed finds kClosed and is dropped. Cancelling
    // the timer ends a wait that After started for this request.
    void Send(HttpResponse response) {
        if (state_ != State::kHandling) return;
        timer_.cancel();
        WriteResponse(std::move(response), /*close=*/false);
    }

    // Time limits are deadlines that each event thread's sweep checks four times a second:
    // cheaper than a timer armed and cancelled for every read and write.
    void SetDeadline(Clock::duration limit) { deadline_ = Clock::now() + limit; }
    // No clock reading reaches max(), so Due stays false for as long as the handler works.
    void ClearDeadline() { deadline_ = Clock::time_point::max(); }
    bool Due(Clock::time_point now) const { return now >= deadline_; }
    // Tests the deadline once more, because CloseDue may get here some turns after the connection
    // was listed. `now` is the time of the listing, so a deadline renewed since then lies after it
    // and the connection stays.
    void Sweep(Clock::time_point now) {
        if (now < deadline_) return;
        // A request that did not arrive in time; an idle connection just goes.
        if (state_ == State::kReading) LogRequest(408, -1);
        // The 408 goes to the log alone; the client just sees the connection close.
        Close();
    }

    // There is one timer per connection, so a further call replaces a wait still pending:
    // expires_after cancels it and its action is skipped.
    void Later(std::chrono::milliseconds delay, std::function<void()> action) {
        timer_.expires_after(delay);
        timer_.async_wait(
            [self = shared_from_this(), action = std::move(action)](const beast::error_code& ec) {
                // A wait that had already expired when Send cancelled it still arrives without an
                // error. The state test stops its action, as the request is answered by then.
                if (!ec && self->state_ == State::kHandling) action();
            });
    }

  protected:
    virtual void WriteResponse(HttpResponse response, bool close) = 0;

    // Turns a parsed request into an exchange for the handler.
    void Dispatch();
    // Logs the request that just ended.
    void LogRequest(int status, int envelopeCode) {
        if (!server_.settings.log) return;
        AccessRecord record;
        // CompleteRequest fills remoteAddress, so a request that failed while being read has none
        // and is logged under the socket's peer.
        record.remote = request_.remoteAddress.empty() ? peer_ : request_.remoteAddress;
        if (parser_ && parser_->sawRequestLine) {
            record.method = request_.method;
            record.target = request_.target;
        } else {
            record.method = "-";
            record.target = firstLine_;
        }
        record.status = status;
        record.envelopeCode = envelopeCode;
        // Counts from BeginRequest, so the idle wait before the first bytes is left out. For an
        // answered request it includes the time of the write.
        record.milliseconds =
            std::chrono::duration<double, std::milli>(Clock::now() - requestStart_).count();
        server_.settings.log(record);
    }
    // Run before each request. The parser is built anew because one parser reads one message, and
    // the request is emptied first because the parser appends to its headers and body.
    void BeginRequest() {
        request_.Clear();
        parser_.emplace(server_.settings.limits, request_);
        requestStart_ = Clock::now();
        // Has to happen before the read starts, as the parser takes the bytes it has understood
        // out of the buffer.
        FirstLine(buffer_, firstLine_);
        state_ = State::kReading;
    }
    // Fills the parts of the request the parser does not.
    void CompleteRequest() {
        const std::string_view target = request_.target;
        const auto q = target.find('?');
        request_.path.assign(target.substr(0, q));
        // The first '?' splits the target: "/a?x=1?2" gives the path "/a" and the query "x=1?2".
        // Without one the path is the whole target.
        request_.query.assign(q == std::string::npos ? std::string_view() : target.substr(q + 1));
        request_.remoteAddress = peer_;
        // Any client can send this header, so it counts only when the peer is on loopback. A value
        // that is not an IP address is ignored and the peer's address stays.
        if (peerIsLoopback_)
            if (const std::string* real = request_.Header("x-real-ip")) {
                beast::error_code ec;
                const auto address = asio::ip::make_address(*real, ec);
                if (!ec) request_.remoteAddress = address.to_string();
            }
    }
    // The parser applies the rule of the version: HTTP/1.1 stays open unless the client asks to
    // close, HTTP/1.0 closes unless it asks to stay.
    bool KeepAlive() const { return parser_ && parser_->keep_alive() && !server_.draining.load(); }
    // The answer to a request that could not be read (status 400, 408, 413 or 431).
    HttpResponse Rejection(int status) const {
        HttpResponse r;
        r.status = status;
        r.body = ReasonlessJson(status);
        return r;
    }
    // The error a failed read maps to; 0 when the connection just ends quietly.
    int StatusFor(const beast::error_code& ec) const {
        if (ec == http::error::header_limit) return 431;
        // buffer_overflow means that buffer_ reached the max_size set in Connection's constructor.
        if (ec == http::error::body_limit || ec == http::error::buffer_overflow) return 413;
        if (ec == http::error::end_of_stream || ec == asio::error::eof ||
            ec == asio::error::operation_aborted || ec == asio::error::connection_reset ||
            ec == asio::ssl::error::stream_truncated)
            return 0;
        // What remains while reading is input that cannot be parsed. A body the client broke off
        // also ends here, as partial_message, and gives 400. In the other states no request is
        // waiting for an answer.
        return state_ == State::kReading ? 400 : 0;
    }

    HttpServer::Impl& server_;
    HttpServer::Impl::EventThread& thread_;
    std::string peer_;
    bool peerIsLoopback_;
    State state_ = State::kIdle;
    // May hold bytes beyond the current request: a pipelined one stays here until ReadNext finds
    // it.
    beast::flat_buffer buffer_;
    HttpRequest request_;
    // Empty until the first request begins. It must stay in place after parsing, because
    // KeepAlive, WriteResponse and LogRequest still ask it.
    std::optional<RequestParser> parser_;
    Clock::time_point requestStart_ = Clock::now();
    Clock::time_point deadline_ = Clock::time_point::max();
    std::string firstLine_;
    // Serves Later alone; the limits on reading and writing go through deadline_.
    asio::steady_timer timer_;
};

// The handler's hold on one request. Connection state belongs to the event thread, so Respond,
// Post and After bring their work there, whichever thread calls them.
class Exchange final : public HttpExchange {
  public:
    explicit Exchange(std::shared_ptr<ConnectionBase> connection, HttpRequest& request)
        : connection_(std::move(connection)), request_(request) {}
    HttpRequest& request() override { return request_; }
    void Respond(HttpResponse response) override {
        // The first answer wins, even when two threads answer at the same moment; later ones are
        // dropped.
        if (responded_.exchange(true)) return;
        // Answered by the event thread itself (a read of the embedded store): no detour.
        if (connection_->io().get_executor().running_in_this_thread())
            return connection_->Send(std::move(response));
        // Where the store's writer answers, together with the rest of its batch.
        HandOffBatch::Hand(
            connection_->eventThread(),
            [c = connection_, r = std::move(response)]() mutable { c->Send(std::move(r)); });
    }
    // The queued action does not hold the connection by itself, so it has to capture whatever it
    // needs to keep alive.
    void Post(std::function<void()> action) override {
        asio::post(connection_->io(), std::move(action));
    }
    // Goes through the loop first, because the timer may be touched only there; the delay starts
    // when that piece runs. The action is skipped if the connection is not handling a request when
    // the time is up.
    void After(std::chrono::milliseconds delay, std::function<void()> action) override {
        asio::post(connection_->io(), [c = connection_, delay, a = std::move(action)]() mutable {
            c->Later(delay, std::move(a));
        });
    }

  private:
    std::shared_ptr<ConnectionBase> connection_;
    HttpRequest& request_;  // lives in the connection, which this keeps alive
    std::atomic<bool> responded_{false};
};

void ConnectionBase::Dispatch() {
    CompleteRequest();
    ClearDeadline();  // the handler has the request now
    // Must be set before the handler is called: a handler may answer at once on this thread, and
    // Send drops an answer in any other state.
    state_ = State::kHandling;
    auto exchange = std::make_shared<Exchange>(shared_from_this(), request_);
    try {
        server_.handler(exchange);
    } catch (const std::exception&) {
        // If the handler had answered before it threw, this second answer is dropped by Respond.
        HttpResponse r;
        r.status = 500;
        r.body = ReasonlessJson(500);
        exchange->Respond(std::move(r));
    }
}

// Carries the requests of one stream: ReadNext, ReadHeader, OnHeader, ReadBody, Dispatch,
// WriteResponse, then ReadNext again. Each asynchronous step holds the connection through Self(),
// so it lives while a step is pending or an Exchange refers to it, and goes when neither is left.
template <class Stream>
class Connection final : public ConnectionBase {
  public:
    template <class... Args>
    Connection(HttpServer::Impl& server, HttpServer::Impl::EventThread& thread, std::string peer,
               bool loopback, Args&&... args)
        : ConnectionBase(server, thread, std::move(peer), loopback),
          stream_(std::forward<Args>(args)...) {
        // Room for pipelined requests and one whole body, no more.
        buffer_.max_size(server.settings.limits.maxBodyBytes +
                         server.settings.limits.maxHeaderBytes + 64 * 1024);
    }

    // Kept out of the constructor because Self() works only once a shared_ptr owns the object. The
    // handshake gets the time limit of a request; a client that lets it pass is closed without a
    // log line, as the state is still kIdle.
    void Start() override {
        if constexpr (kTls) {
            SetDeadline(std::chrono::seconds(server_.settings.limits.requestSeconds));
            stream_.async_handshake(ssl::stream_base::server,
                                    [self = Self()](const beast::error_code& ec) {
                                        if (ec) return self->Close();
                                        self->ReadNext();
                                    });
        } else {
            ReadNext();
        }
    }

    // Reached from several places for the same connection, so only the first call acts. Operations
    // still pending end with an error, and their handlers then find kClosed and release the
    // connection.
    void Close() override {
        if (state_ == State::kClosed) return;
        state_ = State::kClosed;
        timer_.cancel();
        beast::error_code ignored;
        Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
        Lowest().close();
    }

  private:
    // Any stream but the bare tcp_stream counts as TLS. Start chooses with if constexpr, so the
    // plain variant needs no async_handshake member.
    static constexpr bool kTls = !std::is_same_v<Stream, beast::tcp_stream>;

    std::shared_ptr<Connection> Self() {
        return std::static_pointer_cast<Connection>(shared_from_this());
    }
    beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }

    void ReadNext() {
        if (state_ == State::kClosed) return;
        if (server_.draining.load()) return Close();
        if (buffer_.size() != 0) return ReadHeader();  // a pipelined request is waiting
        // With nothing buffered the connection waits between requests: Drain may close it now, and
        // idleSeconds applies.
        state_ = State::kIdle;
        SetDeadline(std::chrono::seconds(server_.settings.limits.idleSeconds));
        // The first bytes are read before the parser is involved, so that waiting for a request
        // and receiving one have their own states and deadlines.
        stream_.async_read_some(buffer_.prepare(8192),
                                [self = Self()](const beast::error_code& ec, std::size_t n) {
                                    if (ec) return self->Close();
                                    self->buffer_.commit(n);
                                    self->ReadHeader();
                                });
    }

    void ReadHeader() {
        BeginRequest();
        // One limit for head and body together: ReadBody does not renew it, so sending slowly
        // gains a client no time.
        SetDeadline(std::chrono::seconds(server_.settings.limits.requestSeconds));
        http::async_read_header(
            stream_, buffer_, *parser_,
            [self = Self()](const beast::error_code& ec, std::size_t) { self->OnHeader(ec); });
    }

    void OnHeader(const beast::error_code& ec) {
        if (ec) return Fail(ec);
        // A request without a body is complete after its head, so there is nothing more to read.
        if (parser_->is_done()) return Dispatch();
        // Such a client holds its body back until it gets this interim answer. A declared length
        // over the limit has already failed in on_body_init_impl, so that body is not asked for.
        if (parser_->expectContinue) {
            static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            asio::async_write(stream_, asio::buffer(kContinue),
                              [self = Self()](const beast::error_code& wec, std::size_t) {
                                  if (wec) return self->Close();
                                  self->ReadBody();
                              });
            return;
        }
        ReadBody();
    }

    void ReadBody() {
        // Goes on with the parser that read the head until the body is complete. Bytes after it
        // stay in buffer_ for the next request.
        http::async_read(stream_, buffer_, *parser_,
                         [self = Self()](const beast::error_code& ec, std::size_t) {
                             if (ec) return self->Fail(ec);
                             self->Dispatch();
                         });
    }

    // A failed read ends in one of three ways: nothing when the connection is closed already, a
    // quiet close when StatusFor gives 0, or else an error answer followed by Linger.
    void Fail(const beast::error_code& ec) {
        if (state_ == State::kClosed) return;
        const int status = StatusFor(ec);
        if (status == 0) return Close();
        WriteResponse(Rejection(status), /*close=*/true);
    }

    void WriteResponse(HttpResponse response, bool close) override {
        if (state_ == State::kClosed) return;
        // `close` is set for a request that was not read to its end. The start of a next request
        // could not be found in what follows, so such a connection is not reused.
        const bool keep = !close && KeepAlive();
        const bool http10 = parser_ && parser_->version == 10;
        if (response.compressible && response.body.size() >= 1024 && parser_ &&
            parser_->acceptsGzip) {
            std::string packed;
            // The headers are added only once packing has worked; if it fails, the body goes out
            // as it is and is not labelled as gzip.
            if (Gzip(response.body, packed)) {
                response.body = std::move(packed);
                response.headers.emplace_back("Content-Encoding", "gzip");
                response.headers.emplace_back("Vary", "Accept-Encoding");
            }
        }
        // The head is written by hand: a few appends instead of a field container per answer.
        const auto reason =
            http::obsolete_reason(http::int_to_status(static_cast<unsigned>(response.status)));
        head_.clear();
        head_ += http10 ? "HTTP/1.0 " : "HTTP/1.1 ";
        head_ += std::to_string(response.status);
        head_ += ' ';
        head_.append(reason.data(), reason.size());
        head_ += "\r\nDate: ";
        head_ += HttpDate();
        head_ += "\r\nContent-Type: ";
        head_ += response.contentType;
        head_ += "\r\nX-Content-Type-Options: nosniff\r\n";
        for (const auto& [name, value] : response.headers) {
            head_ += name;
            head_ += ": ";
            head_ += value;
            head_ += "\r\n";
        }
        // Has to come after the compression, as it must count the bytes that are really sent.
        head_ += "Content-Length: ";
        head_ += std::to_string(response.body.size());
        // Names only the departure from the version's default: HTTP/1.1 stays open unless told
        // otherwise, HTTP/1.0 closes unless told otherwise.
        if (!keep)
            head_ += "\r\nConnection: close";
        else if (http10)
            head_ += "\r\nConnection: keep-alive";
        head_ += "\r\n\r\n";
        // async_write refers to this memory without copying it, so head and body must be members
        // that last until its handler has run.
        body_ = std::move(response.body);
        state_ = State::kWriting;
        // Copied out here because `response` no longer exists when the write ends.
        const int status = response.status;
        const int code = response.envelopeCode;
        SetDeadline(std::chrono::seconds(server_.settings.limits.requestSeconds));
        const std::array<asio::const_buffer, 2> parts = {asio::buffer(head_), asio::buffer(body_)};
        asio::async_write(
            stream_, parts,
            [self = Self(), keep, close, status, code](const beast::error_code& ec, std::size_t) {
                // Must come before ReadNext, which with a pipelined request goes straight to
                // BeginRequest and clears the request being logged.
                self->LogRequest(status, code);
                if (!ec && close) return self->Linger();
                if (ec || !keep) return self->Close();
                self->ReadNext();
            });
    }

    // After refusing a request that was not read to its end: what the client still sends is
    // read and dropped for a moment, so that it gets to read the answer instead of a reset.
    void Linger() {
        if (state_ == State::kClosed) return;
        beast::error_code ignored;
        // Closes the sending half alone: the client sees where the answer ends, while this side
        // can still read.
        Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
        lingerUntil_ = Clock::now() + std::chrono::seconds(2);
        Drop();
    }
    void Drop() {
        if (state_ == State::kClosed) return;
        const auto left = lingerUntil_ - Clock::now();
        // Gives up 2 seconds after Linger began, or once more than 8 MB have been dropped,
        // whichever comes first.
        if (left <= Clock::duration::zero() || dropped_ > 8 * 1024 * 1024) return Close();
        // A client that sends nothing more would leave the read below pending; with this deadline
        // the sweep closes the connection instead.
        deadline_ = lingerUntil_;
        buffer_.clear();
        // Reads below TLS, which is enough for bytes that are thrown away. Clearing the buffer
        // before each read keeps it from growing.
        Lowest().async_read_some(buffer_.prepare(65536),
                                 [self = Self()](const beast::error_code& ec, std::size_t n) {
                                     if (ec) return self->Close();
                                     self->dropped_ += n;
                                     self->Drop();
                                 });
    }

    Stream stream_;
    std::string head_, body_;  // the answer being written
    Clock::time_point lingerUntil_;
    std::size_t dropped_ = 0;
};

using PlainConnection = Connection<beast::tcp_stream>;
using TlsConnection = Connection<beast::ssl_stream<beast::tcp_stream>>;

// Runs on an event thread but makes no ConnectionBase, so `live` is not touched. The
// Content-Length is part of the fixed text: {"error":"server busy"} has 23 bytes, and a new
// wording needs a new number.
void HttpServer::Impl::Refuse(tcp::socket socket) {
    // Over the connection limit: a short answer, then the connection is gone.
    static const std::string kBusy =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
        "Content-Length: 23\r\nConnection: close\r\n\r\n{\"error\":\"server busy\"}";
    beast::error_code ec;
    // In non-blocking mode the single write takes what fits into the socket's send buffer or fails
    // at once, so the event thread does not wait for the client.
    socket.non_blocking(true, ec);
    socket.write_some(asio::buffer(kBusy), ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
    socket.close(ec);
    ++refused;
    const std::int64_t now = std::time(nullptr);
    std::int64_t last = lastRefusalLog.load();
    // Logs at most one note a second: compare_exchange lets one thread claim the new second, and
    // exchange(0) takes the count so far. If 500 sockets are refused one after another within a
    // second, the first note says 1 and the other 499 go into the note of the next refusal in a
    // later second.
    if (now != last && lastRefusalLog.compare_exchange_strong(last, now) && settings.log) {
        const std::string note =
            "(" + std::to_string(refused.exchange(0)) + " connections refused over the limit)";
        AccessRecord record;
        record.remote = "-";
        record.method = "-";
        record.target = note;
        record.status = 503;
        settings.log(record);
    }
}

// Each run arms the next one at its end. An error means that the timer was cancelled, and the
// chain stops.
void HttpServer::Impl::Sweep(EventThread& thread) {
    thread.sweep->expires_after(std::chrono::milliseconds(250));
    thread.sweep->async_wait([this, &thread](const beast::error_code& ec) {
        if (ec) return;
        const auto now = Clock::now();
        // Weak references do not keep a connection alive that ends before its turn; lock() then
        // gives null and CloseDue passes over it.
        auto due = std::make_shared<std::vector<std::weak_ptr<ConnectionBase>>>();
        for (auto* c : thread.connections)
            if (c->Due(now)) due->push_back(c->weak_from_this());
        if (!due->empty()) CloseDue(thread, std::move(due), 0, now);
        Sweep(thread);
    });
}

void HttpServer::Impl::CloseDue(EventThread& thread, DueList due, std::size_t from,
                                Clock::time_point now) {
    // A few at a time, with the thread's other work in between: a thousand slow clients that
    // all run out of time together would otherwise hold every request of the thread up.
    constexpr std::size_t kPerTurn = 16;
    // With 40 connections due, the turns take 0 to 15, 16 to 31 and 32 to 39, each queued behind
    // the work already waiting on the thread.
    const std::size_t end = std::min(due->size(), from + kPerTurn);
    for (std::size_t i = from; i < end; ++i)
        if (auto c = (*due)[i].lock()) c->Sweep(now);
    if (end < due->size())
        asio::post(thread.io, [this, &thread, due = std::move(due), end, now]() mutable {
            CloseDue(thread, std::move(due), end, now);
        });
}

// Keeps one accept pending; its handler starts the next. The new socket is bound to the loop
// chosen here, but the handler runs on the first thread, where the acceptor lives, which is why
// the rest is posted to target.io.
void HttpServer::Impl::Accept() {
    auto& target = *threads[nextThread++ % threads.size()];
    acceptor->async_accept(
        target.io, [this, &target](const beast::error_code& ec, tcp::socket socket) {
            // This is how Stop ends the chain: closing the acceptor aborts the pending accept.
            if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
            if (!ec) {
                if (draining.load() || live.load() >= settings.limits.maxConnections) {
                    asio::post(target.io,
                               [this, s = std::move(socket)]() mutable { Refuse(std::move(s)); });
                } else {
                    // The client may be gone already, in which case its address cannot be read and
                    // "-" stands in for it.
                    beast::error_code endpointError;
                    const auto remote = socket.remote_endpoint(endpointError);
                    const std::string peer = endpointError ? "-" : remote.address().to_string();
                    const bool loopback = !endpointError && remote.address().is_loopback();
                    // Sends small answers at once instead of holding them back until earlier data
                    // is acknowledged. A failure here does not matter to the connection.
                    socket.set_option(tcp::no_delay(true), endpointError);
                    // The connection is built on its own thread, as its constructor changes that
                    // thread's set.
                    asio::post(target.io,
                               [this, &target, peer, loopback, s = std::move(socket)]() mutable {
                                   std::shared_ptr<ConnectionBase> c;
                                   if (tls)
                                       c = std::make_shared<TlsConnection>(
                                           *this, target, peer, loopback, std::move(s), *tls);
                                   else
                                       c = std::make_shared<PlainConnection>(
                                           *this, target, peer, loopback, std::move(s));
                                   c->Start();
                               });
                }
            }
            if (!ec) return Accept();
            // Out of file descriptors and the like: the kernel's queue waits a moment.
            acceptPause->expires_after(std::chrono::milliseconds(50));
            // Trying again at once would most likely fail the same way and keep the thread busy in
            // a loop.
            acceptPause->async_wait([this](const beast::error_code& wec) {
                if (!wec) Accept();
            });
        });
}

HttpServer::HttpServer(Settings settings, Handler handler) : impl_(std::make_unique<Impl>()) {
    impl_->settings = std::move(settings);
    impl_->handler = std::move(handler);
    int n = impl_->settings.ioThreads > 0 ? impl_->settings.ioThreads : UsableCores();
    n = std::clamp(n, 1, 64);
    for (int i = 0; i < n; ++i)
        impl_->threads.push_back(std::make_unique<Impl::EventThread>());
    // One event thread per core: each keeps to a core of its own. Two that the scheduler puts
    // on one core (it does, when the load arrives from elsewhere) take turns by time slices,
    // and every answer of both waits milliseconds for its turn.
    const std::vector<int> cpus = UsableCpus();
    // Pins only when the number of threads was left at 0 and matches the cores exactly. With 128
    // usable cores the clamp gives 64 threads, the sizes differ, and the scheduler places them
    // freely.
    if (impl_->settings.ioThreads == 0 && n > 1 && cpus.size() == impl_->threads.size())
        for (int i = 0; i < n; ++i)
            impl_->threads[static_cast<std::size_t>(i)]->cpu = cpus[static_cast<std::size_t>(i)];
}

HttpServer::~HttpServer() {
    Stop();
    // Connections still queued in an io_context go with it, while the rest of Impl lives.
    impl_->threads.clear();
}

// Has to succeed before Start, which does nothing without an acceptor. `error` must point to a
// string, as it is written on failure without a test.
bool HttpServer::Bind(const std::string& host, int port, std::string* error) {
    Impl& s = *impl_;
    // A certificate path is what turns TLS on; without one `tls` stays empty and Accept makes
    // plain connections.
    if (!s.settings.tlsCert.empty()) {
        try {
            s.tls.emplace(ssl::context::tls_server);
            // With these versions switched off, TLS 1.2 and later remain.
            s.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                               ssl::context::no_sslv3 | ssl::context::no_tlsv1 |
                               ssl::context::no_tlsv1_1);
            s.tls->use_certificate_chain_file(s.settings.tlsCert.string());
            s.tls->use_private_key_file(s.settings.tlsKey.string(), ssl::context::pem);
        } catch (const std::exception&) {
            s.tls.reset();
            *error = "cannot load the TLS certificate or key";
            return false;
        }
    }
    beast::error_code ec;
    asio::ip::address address;
    // An empty host means every IPv4 interface. Names other than "localhost" are not looked up, so
    // the host must be a literal IPv4 or IPv6 address.
    if (host.empty()) {
        address = asio::ip::address_v4::any();
    } else if (host == "localhost") {
        address = asio::ip::address_v4::loopback();
    } else {
        address = asio::ip::make_address(host, ec);
        if (ec) {
            *error = "cannot listen on " + host + ": not an IP address";
            return false;
        }
    }
    const tcp::endpoint endpoint(address, static_cast<std::uint16_t>(port));
    // Tied to the first thread's loop, so once the threads run, the acceptor and its pause timer
    // are to be used there.
    s.acceptor.emplace(s.threads[0]->io);
    s.acceptPause.emplace(s.threads[0]->io);
    s.acceptor->open(endpoint.protocol(), ec);
    // Must come before bind. It lets a restarted server take the port while old connections on it
    // are still in TIME_WAIT.
    if (!ec) s.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(endpoint, ec);
    // Bursts of new connections wait in the kernel's queue instead of losing their SYN.
    if (!ec) s.acceptor->listen(4096, ec);
    if (ec) {
        *error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        s.acceptor.reset();
        return false;
    }
    // Read back from the socket, since with port 0 the system picks the number.
    s.port = s.acceptor->local_endpoint().port();
    return true;
}

void HttpServer::Start() {
    Impl& s = *impl_;
    if (s.started.exchange(true) || !s.acceptor) return;
    s.Accept();
    for (auto& t : s.threads) {
        t->sweep.emplace(t->io);
        // The first sweep is armed before the loop's thread exists, so nothing else uses the timer
        // yet.
        s.Sweep(*t);
        t->work.emplace(t->io.get_executor());
        t->thread = std::thread([io = &t->io, cpu = t->cpu] {
            if (cpu >= 0) StayOn(cpu);
            // run() passes on what a handler threw, and it may simply be called again afterwards.
            // A normal return means that the loop was stopped.
            for (;;) {
                try {
                    io->run();
                    return;
                } catch (const std::exception&) {
                    // A handler threw: the connection it served is gone, the thread goes on.
                }
            }
        });
    }
}

void HttpServer::Stop() {
    Impl& s = *impl_;
    // The first call after Start does the draining; a further one returns at once without waiting
    // for it. Before Start there is just the acceptor to give up.
    if (!s.started.load() || s.draining.exchange(true)) {
        if (!s.started.load()) s.acceptor.reset();
        return;
    }
    // No new connections; idle ones close now, the others after their request.
    asio::post(s.threads[0]->io, [&s] {
        // Posted to the first thread, because the acceptor and its timer may not be used from two
        // threads at once.
        beast::error_code ec;
        s.acceptor->close(ec);
        s.acceptPause->cancel();
    });
    for (auto& t : s.threads)
        asio::post(t->io, [thread = t.get()] {
            // Walks a copy, so that a connection leaving the set cannot upset the loop.
            std::vector<ConnectionBase*> all(thread->connections.begin(),
                                             thread->connections.end());
            for (auto* c : all)
                c->Drain();
        });
    {
        std::unique_lock lock(s.liveMutex);
        // Ends early when the last connection is gone; drainMilliseconds is the most that requests
        // in progress are given.
        s.liveChanged.wait_for(lock, std::chrono::milliseconds(s.settings.limits.drainMilliseconds),
                               [&s] { return s.live.load() == 0; });
    }
    // Whatever is left (a request that never finished arriving, an answer nobody reads) ends.
    for (auto& t : s.threads)
        asio::post(t->io, [thread = t.get()] {
            std::vector<ConnectionBase*> all(thread->connections.begin(),
                                             thread->connections.end());
            for (auto* c : all)
                c->Close();
        });
    {
        std::unique_lock lock(s.liveMutex);
        // A closed connection is destroyed only after its aborted handlers have run, so the loops
        // get a moment for that. The wait is bounded, as a handler elsewhere may still hold an
        // Exchange.
        s.liveChanged.wait_for(lock, std::chrono::milliseconds(500),
                               [&s] { return s.live.load() == 0; });
    }
    for (auto& t : s.threads) {
        t->work.reset();
        // run() returns even though handlers may still be queued; the destructor disposes of those
        // by clearing the threads.
        t->io.stop();
    }
    for (auto& t : s.threads)
        if (t->thread.joinable()) t->thread.join();
    // Done after the join, since until then the thread itself may be using the timer.
    for (auto& t : s.threads)
        t->sweep.reset();
    for (auto& t : s.threads)
        if (t->thread.joinable()) t->thread.join();
    // Both refer to the first thread's io_context and have to go before the destructor clears the
    // threads.
    s.acceptor.reset();
    s.acceptPause.reset();
}

bool HttpServer::draining() const {
    return impl_->draining.load();
}

// 0 until Bind has succeeded.
int HttpServer::port() const {
    return impl_->port;
}

// Becomes true when Bind has loaded the certificate and key.
bool HttpServer::tls() const {
    return impl_->tls.has_value();
}

}  // namespace quorvelle::server
