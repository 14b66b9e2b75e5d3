// The desktop HTTP client: libcurl's multi interface driven from the frame loop. Poll() advances
// every transfer without blocking and runs the callbacks of finished ones on the calling (main)
// thread; no thread of its own is started. HTTPS always verifies the peer's certificate and host
// name; only http and https are spoken, redirects included.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace qv {

class CurlHttpClient final : public HttpClient {
  public:
    struct Options {
        double defaultTimeoutSeconds = 60;  // for requests that ask for no time-out of their own
        double connectTimeoutSeconds = 15;
        long maxRedirects = 5;
        std::size_t maxBodyBytes = 256u << 20;  // a larger answer fails instead of filling memory
        std::string caBundle;                   // empty: the system's certificate store
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    ~CurlHttpClient() override;  // unfinished transfers are dropped without their callbacks
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    void Get(const std::string& url, double timeoutSeconds, HttpCallback done) override;
    void PostMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                       double timeoutSeconds, HttpCallback done) override;
    // Stops the transfer as soon as the answer grows past `maxBytes`.
    void Download(const std::string& url, double timeoutSeconds, size_t maxBytes,
                  HttpCallback done) override;
    void Poll() override;
    size_t InFlight() const override;
    void Wait(double maxSeconds) override;

  private:
    struct Transfer;
    void Start(std::unique_ptr<Transfer> transfer, const std::string& url, double timeoutSeconds,
               std::size_t maxBody = 0);
    void FailLater(std::unique_ptr<Transfer> transfer, std::string error);

    Options options_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
    std::vector<std::unique_ptr<Transfer>> running_;
    std::vector<std::unique_ptr<Transfer>> failed_;  // could not be started; reported at next Poll
};

}  // namespace qv
