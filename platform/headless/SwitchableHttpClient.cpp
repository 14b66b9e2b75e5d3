// The network-off switch of headless runs.
#include "platform/headless/SwitchableHttpClient.h"

namespace qv {

// Sorts requests between the wrapped client and a list of refusals. Get, PostMultipart and
// Download log the URL and ask Passes at once, so flipping the switch later does not affect a
// request already made. Refused callbacks wait in refused_ until Poll, which lets the inner client
// deliver first.
bool SwitchableHttpClient::Passes(const std::string& url) const {
    if (on_) return true;
    if (reachable_.empty()) return false;
    const size_t scheme = url.find("://");
    // For an https URL scheme is 5, so the search starts at 8, past the slashes of "://", and
    // finds the one that begins the path.
    const size_t path = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    return path != std::string::npos && url.compare(path, reachable_.size(), reachable_) == 0;
}

void SwitchableHttpClient::Get(const std::string& url, double timeoutSeconds, HttpCallback done) {
    requested_.push_back(url);
    if (Passes(url))
        inner_.Get(url, timeoutSeconds, std::move(done));
    else
        refused_.push_back(std::move(done));
}

void SwitchableHttpClient::PostMultipart(const std::string& url,
                                         const std::vector<MultipartPart>& parts,
                                         double timeoutSeconds, HttpCallback done) {
    requested_.push_back(url);
    if (Passes(url))
        inner_.PostMultipart(url, parts, timeoutSeconds, std::move(done));
    else
        refused_.push_back(std::move(done));
}

void SwitchableHttpClient::Download(const std::string& url, double timeoutSeconds, size_t maxBytes,
                                    HttpCallback done) {
    requested_.push_back(url);
    if (Passes(url))
        inner_.Download(url, timeoutSeconds, maxBytes, std::move(done));
    else
        refused_.push_back(std::move(done));
}

void SwitchableHttpClient::Poll() {
    inner_.Poll();
    if (refused_.empty()) return;
    std::vector<HttpCallback> due;
    // A callback may make a request that is refused in turn; it lands in the emptied list and
    // waits for the next Poll.
    due.swap(refused_);
    HttpResponse failed;
    failed.networkError = true;
    failed.error = "Couldn't connect to server (network is switched off)";
    for (auto& done : due)
        done(failed);
}

}  // namespace qv
