// Wraps the real HTTP client with a "network off" switch: while off, every request fails at the
// next poll as a connection failure would, so the offline paths can be tested against a live
// server. A path prefix may stay reachable (the store, say, while the game's server is not), so
// that a test need not race a request in flight against the switch.
#pragma once

#include <string>
#include <vector>

#include "platform/Http.h"

namespace qv {

class SwitchableHttpClient final : public HttpClient {
  public:
    explicit SwitchableHttpClient(HttpClient& inner) : inner_(inner) {}

    void SetNetworkOn(bool on, std::string reachablePrefix = {}) {
        on_ = on;
        reachable_ = on ? std::string() : std::move(reachablePrefix);
    }
    bool networkOn() const { return on_; }

    void Get(const std::string& url, double timeoutSeconds, HttpCallback done) override;
    void PostMultipart(const std::string& url, const std::vector<MultipartPart>& parts,
                       double timeoutSeconds, HttpCallback done) override;
    void Download(const std::string& url, double timeoutSeconds, size_t maxBytes,
                  HttpCallback done) override;
    void Poll() override;
    size_t InFlight() const override { return inner_.InFlight() + refused_.size(); }
    void Wait(double maxSeconds) override {
        if (refused_.empty()) inner_.Wait(maxSeconds);
    }
    void Wake() override { inner_.Wake(); }

    // Every URL requested so far (tests check the wire form).
    const std::vector<std::string>& requested() const { return requested_; }

  private:
    bool Passes(const std::string& url) const;

    HttpClient& inner_;
    bool on_ = true;
    std::string reachable_;  // a path prefix that the switch leaves connected
    std::vector<HttpCallback> refused_;
    std::vector<std::string> requested_;
};

}  // namespace qv
