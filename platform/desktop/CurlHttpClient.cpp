// libcurl multi-handle HTTP client, advanced once per frame.
#include "platform/desktop/CurlHttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <utility>

namespace qv {
namespace {

// Queues HTTP requests on one libcurl multi handle and reports each result through a callback,
// with all progress made by the caller's thread. Get, Download and PostMultipart build a Transfer
// and pass it to Start, which moves it into running_, or into failed_ when it cannot be queued.
// Poll empties failed_, advances libcurl, takes finished transfers out of running_ and then runs
// the callbacks, so without calls to Poll nothing is reported. Wait only sleeps until there is
// network activity and leaves the work to the next Poll.
CURLM* Multi(void* p) {
    return static_cast<CURLM*>(p);
}

// Never gives 0, because libcurl reads a time-out of 0 milliseconds as its own default instead of
// "at once". 2.5 gives 2500; 0.0002 is raised to 0.001 and gives 1.
long Milliseconds(double seconds) {
    return static_cast<long>(std::lround(std::max(seconds, 0.001) * 1000.0));
}

// Global set-up must happen once, before other libcurl calls; call_once keeps that true when
// several clients are constructed, even on different threads.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

// Everything one request needs until its callback has run. libcurl holds raw pointers to this
// object and to errorText, so it must stay at one address: it lives behind a unique_ptr, and
// moving that between lists does not move the object.
struct CurlHttpClient::Transfer {
    CURL* easy = nullptr;
    curl_mime* mime = nullptr;
    curl_slist* headers = nullptr;
    HttpCallback done;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (mime) curl_mime_free(mime);  // after the handle that used it
        if (headers) curl_slist_free_all(headers);
    }

    // libcurl calls this for each piece of the body. The limit is tested before appending, so body
    // never grows past maxBody: with a limit of 10 and 8 bytes held, a piece of 2 is kept and a
    // piece of 3 ends the transfer.
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        if (t->body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;  // makes curl abort the transfer with a write error
        }
        t->body.append(data, n);
        return n;
    }
};

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : options_(std::move(options)) {
    GlobalInit();
    multi_ = curl_multi_init();
}

// Easy handles leave the multi handle before clear() destroys them, and the multi handle goes
// last, the order libcurl asks for.
CurlHttpClient::~CurlHttpClient() {
    for (auto& t : running_)
        curl_multi_remove_handle(Multi(multi_), t->easy);
    running_.clear();
    failed_.clear();
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

void CurlHttpClient::Get(const std::string& url, double timeoutSeconds, HttpCallback done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    Start(std::move(t), url, timeoutSeconds);
}

void CurlHttpClient::Download(const std::string& url, double timeoutSeconds, size_t maxBytes,
                              HttpCallback done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    Start(std::move(t), url, timeoutSeconds, maxBytes);
}

void CurlHttpClient::PostMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                                   double timeoutSeconds, HttpCallback done) {
    auto t = std::make_unique<Transfer>();
    t->done = std::move(done);
    // Made here and not in Start because curl_mime_init needs the easy handle; Start keeps a
    // handle that already exists.
    t->easy = curl_easy_init();
    if (!t->easy) return FailLater(std::move(t), "cannot create a transfer");
    t->mime = curl_mime_init(t->easy);
    for (const MultipartPart& p : parts) {
        curl_mimepart* part = curl_mime_addpart(t->mime);
        curl_mime_name(part, p.name.c_str());
        // The explicit size lets a value hold zero bytes; libcurl copies the data, so parts need
        // not outlive this call.
        curl_mime_data(part, p.value.data(), p.value.size());
        if (!p.filename.empty()) curl_mime_filename(part, p.filename.c_str());
        if (!p.contentType.empty()) curl_mime_type(part, p.contentType.c_str());
    }
    curl_easy_setopt(t->easy, CURLOPT_MIMEPOST, t->mime);
    // No "Expect: 100-continue" round trip before the body.
    t->headers = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(t->easy, CURLOPT_HTTPHEADER, t->headers);
    Start(std::move(t), url, timeoutSeconds);
}

void CurlHttpClient::Start(std::unique_ptr<Transfer> t, const std::string& url,
                           double timeoutSeconds, std::size_t maxBody) {
    if (!multi_) return FailLater(std::move(t), "the HTTP client could not start");
    if (!t->easy) t->easy = curl_easy_init();
    if (!t->easy) return FailLater(std::move(t), "cannot create a transfer");
    CURL* e = t->easy;
    // A caller can only lower the client's limit. With the default of 256 MiB, asking for 10 MiB
    // gives 10 MiB, asking for 1 GiB gives 256 MiB, and 0 means the client's limit.
    t->maxBody = maxBody > 0 ? std::min(maxBody, options_.maxBodyBytes) : options_.maxBodyBytes;
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
    // Keeps libcurl from using signals for time-outs, which would act on the whole process and its
    // other threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    const double timeout = timeoutSeconds > 0 ? timeoutSeconds : options_.defaultTimeoutSeconds;
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, Milliseconds(timeout));
    // Connecting may not take longer than the whole request: with the default options a 5 second
    // request gets 5 seconds to connect, a 60 second one gets 15.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                     Milliseconds(std::min(timeout, options_.connectTimeoutSeconds)));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, options_.maxRedirects);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options_.caBundle.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, options_.caBundle.c_str());
    curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Quorvelle/1.3.5");
    if (curl_multi_add_handle(Multi(multi_), e) != CURLM_OK)
        return FailLater(std::move(t), "cannot queue the transfer");
    running_.push_back(std::move(t));
}

void CurlHttpClient::FailLater(std::unique_ptr<Transfer> t, std::string error) {
    // Reported from Poll like any other result, never from inside Get.
    std::snprintf(t->errorText, sizeof t->errorText, "%s", error.c_str());
    failed_.push_back(std::move(t));
}

void CurlHttpClient::Poll() {
    // Results are gathered here first, so a callback that starts a request can change running_ and
    // failed_ without disturbing a loop over them.
    std::vector<std::pair<HttpCallback, HttpResponse>> finished;
    for (auto& t : failed_) {
        HttpResponse r;
        r.networkError = true;
        r.error = t->errorText;
        finished.emplace_back(std::move(t->done), std::move(r));
    }
    failed_.clear();

    if (multi_ && !running_.empty()) {
        int stillRunning = 0;
        curl_multi_perform(Multi(multi_), &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            CURL* e = msg->easy_handle;
            // Copied out now because msg is no longer valid once the handle is removed from the
            // multi handle below.
            const CURLcode result = msg->data.result;
            auto it = std::find_if(running_.begin(), running_.end(),
                                   [e](const auto& t) { return t->easy == e; });
            if (it == running_.end()) continue;
            std::unique_ptr<Transfer> t = std::move(*it);
            running_.erase(it);
            curl_multi_remove_handle(Multi(multi_), e);

            HttpResponse r;
            // Stays 0 when no response arrived. A status of 400 or more sets httpError even if the
            // transfer itself succeeded, so the two error flags are independent.
            curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &r.status);
            r.httpError = r.status >= 400;
            if (result != CURLE_OK) {
                r.networkError = true;
                // The size limit is tested first, since libcurl itself would only report a write
                // error. Next comes the detailed text it left in errorText, then the general text
                // for the code.
                r.error = t->tooLarge       ? "the answer is larger than the client accepts"
                          : t->errorText[0] ? std::string(t->errorText)
                                            : std::string(curl_easy_strerror(result));
            }
            r.body = std::move(t->body);
            finished.emplace_back(std::move(t->done), std::move(r));
        }
    }
    // Callbacks run last: they may start new requests.
    for (auto& [done, response] : finished)
        if (done) done(response);
}

size_t CurlHttpClient::InFlight() const {
    return running_.size() + failed_.size();
}

void CurlHttpClient::Wait(double maxSeconds) {
    // Returns at once when failed_ holds something, so that the next Poll can report it without
    // delay.
    if (!multi_ || running_.empty() || !failed_.empty() || maxSeconds <= 0) return;
    curl_multi_poll(Multi(multi_), nullptr, 0, static_cast<int>(Milliseconds(maxSeconds)), nullptr);
}

}  // namespace qv
