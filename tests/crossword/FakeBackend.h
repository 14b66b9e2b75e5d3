// An in-process stand-in for the backend's HTTP endpoint: answers the connectivity probe and each
// API call by its methodName on the next Poll(), records every URL, and can drop the network.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace qvtest {

class FakeBackend final : public qv::HttpClient {
  public:
    // The answer body for a method; the default is a success envelope with an empty record.
    std::map<std::string, std::function<std::string(const std::string& url)>> answers;
    bool online = true;
    std::vector<std::string> urls;  // every GET, in order (the probe's included)

    // The envelope of a successful answer with `record` as its payload.
    static std::string Ok(const std::string& record) {
        return R"({"responseCode":1,"responseMsg":)" + record + R"(,"responseInfo":"ok"})";
    }

    void Get(const std::string& url, double, qv::HttpCallback done) override {
        urls.push_back(url);
        qv::HttpResponse r;
        if (!online) {
            r.networkError = true;
            r.error = "network is off";
        } else if (!url.empty() && url.back() == '?') {
            r.status = 200;
            r.body = R"({"status":"ok"})";
        } else {
            r.status = 200;
            const std::string method = Param(url, "methodName");
            auto it = answers.find(method);
            r.body = it != answers.end() ? it->second(url) : Ok("{}");
        }
        pending_.push_back({std::move(done), std::move(r)});
    }
    void PostMultipart(const std::string& url, const std::vector<qv::MultipartPart>&, double,
                       qv::HttpCallback done) override {
        Get(url, 0, std::move(done));
    }
    void Poll() override {
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [done, response] : due)
            if (done) done(response);
    }
    size_t InFlight() const override { return pending_.size(); }

    // The value of query parameter `name` in `url` (not decoded), or empty.
    static std::string Param(const std::string& url, const std::string& name) {
        const std::string key = name + "=";
        for (size_t at = url.find('?'); at != std::string::npos; at = url.find('&', at + 1)) {
            if (url.compare(at + 1, key.size(), key) == 0) {
                const size_t start = at + 1 + key.size();
                return url.substr(start, url.find('&', start) - start);
            }
        }
        return {};
    }
    // Calls of `method` seen so far.
    std::vector<std::string> Calls(const std::string& method) const {
        std::vector<std::string> found;
        for (const std::string& u : urls)
            if (Param(u, "methodName") == method) found.push_back(u);
        return found;
    }

  private:
    std::vector<std::pair<qv::HttpCallback, qv::HttpResponse>> pending_;
};

}  // namespace qvtest
