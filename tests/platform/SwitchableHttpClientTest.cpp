// The network-off switch of headless runs: what it lets through while off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/SwitchableHttpClient.h"

namespace {

// Answers every request it was handed at the next poll, and remembers which.
class Reachable final : public qv::HttpClient {
  public:
    void Get(const std::string& url, double, qv::HttpCallback done) override {
        reached.push_back(url);
        pending.push_back(std::move(done));
    }
    void PostMultipart(const std::string& url, const std::vector<qv::MultipartPart>&, double,
                       qv::HttpCallback done) override {
        Get(url, 0, std::move(done));
    }
    void Poll() override {
        auto due = std::move(pending);
        pending.clear();
        for (auto& done : due)
            done(qv::HttpResponse{false, false, {}, 200, "{}"});
    }
    size_t InFlight() const override { return pending.size(); }
    std::vector<std::string> reached;
    std::vector<qv::HttpCallback> pending;
};

TEST(SwitchableHttpClientTest, OffExceptAPathKeepsOnlyThatPathReachable) {
    struct Case {
        const char* url;
        bool reached;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/store/purchase?user=1", true},
        {"http://127.0.0.1:8080/store/", true},
        {"http://127.0.0.1:8080/QUORVELLE/API/V2/rest.php?method=coin.save", false},
        {"http://127.0.0.1:8080/storefront", false},      // begins alike, another folder
        {"http://127.0.0.1:8080/x?next=/store/", false},  // the path, not the query
        {"http://store/", false},
        {"no address at all", false},
    };
    Reachable inner;
    qv::SwitchableHttpClient http(inner);
    http.SetNetworkOn(false, "/store/");
    for (const Case& c : cases) {
        bool failed = false;
        http.Get(c.url, 0, [&](const qv::HttpResponse& r) { failed = r.networkError; });
        http.Poll();
        EXPECT_EQ(!failed, c.reached) << c.url;
    }
    EXPECT_EQ(inner.reached,
              (std::vector<std::string>{"http://127.0.0.1:8080/store/purchase?user=1",
                                        "http://127.0.0.1:8080/store/"}));

    // Switched on and off again, the exception is gone.
    http.SetNetworkOn(true);
    http.SetNetworkOn(false);
    bool failed = false;
    http.Get(cases[0].url, 0, [&](const qv::HttpResponse& r) { failed = r.networkError; });
    http.Poll();
    EXPECT_TRUE(failed);
}

}  // namespace
