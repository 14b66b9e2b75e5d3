// The HTTP client the game uses: GET with a time-out, multipart POST, downloads. Requests run
// asynchronously; Poll() (once per frame, main thread) delivers finished requests to their
// callbacks, so every callback runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct HttpResponse {
    bool networkError = false;  // no connection, name resolution, TLS, time-out ...
    bool httpError = false;     // status 400 or above
    std::string error;          // error text, empty when none
    long status = 0;            // HTTP status code (0 when no answer)
    std::string body;           // the answer's bytes (text is UTF-8)
};

// One part of a multipart form: a plain field, or a file when `filename` is set.
struct MultipartPart {
    std::string name;
    std::string value;
    std::string filename;
    std::string contentType;
};

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
  public:
    virtual ~HttpClient() = default;

    // `timeoutSeconds` <= 0 uses the client's default time-out.
    virtual void Get(const std::string& url, double timeoutSeconds, HttpCallback done) = 0;
    virtual void PostMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                               double timeoutSeconds, HttpCallback done) = 0;
    // A GET whose answer may hold at most `maxBytes`: a larger one fails (networkError, no body).
    // Clients that can stop the transfer early override this; the default reads it all first.
    virtual void Download(const std::string& url, double timeoutSeconds, size_t maxBytes,
                          HttpCallback done) {
        Get(url, timeoutSeconds, [maxBytes, done = std::move(done)](const HttpResponse& r) {
            if (r.body.size() <= maxBytes) {
                if (done) done(r);
                return;
            }
            HttpResponse tooLarge = r;
            tooLarge.networkError = true;
            tooLarge.error = "the answer is larger than the client accepts";
            tooLarge.body.clear();
            if (done) done(tooLarge);
        });
    }

    // Advances transfers and runs the callbacks of finished ones.
    virtual void Poll() = 0;
    // Requests started and not yet delivered.
    virtual size_t InFlight() const = 0;
    // Blocks up to `maxSeconds` until some transfer may have finished (headless runs wait for the
    // server this way instead of spinning frames; the desktop loop, from a helper thread, while it
    // sleeps). The default returns at once.
    virtual void Wait(double maxSeconds) { (void)maxSeconds; }
    // Ends a Wait() running on another thread early; may be called from any thread.
    virtual void Wake() {}
};

}  // namespace qv
