// Answers of the development push channel as they come from the network: any bytes as a poll's
// answer (after a registration), twice, through the client's parsing, deduplication and delivery.
// Nothing may crash; what reaches the game stays within the client's limits and the
// acknowledgement never goes back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/DevPushMessaging.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace {

// Answers the registration, then the first poll with the fuzzer's bytes, the second with the same
// bytes again (an answer lost on the way and sent again).
class OneAnswer final : public qv::HttpClient {
  public:
    std::string body;
    std::string lastUrl;
    int polls = 0;
    void Get(const std::string& url, double, qv::HttpCallback done) override {
        lastUrl = url;
        qv::HttpResponse r;
        r.status = 200;
        if (url.find("/push/register") != std::string::npos) {
            r.body = R"({"token":"00ff"})";
        } else if (polls++ < 2) {
            r.body = body;
        } else {
            return;  // the next poll stays waiting
        }
        done(r);
    }
    void PostMultipart(const std::string&, const std::vector<qv::MultipartPart>&, double,
                       qv::HttpCallback) override {}
    void Download(const std::string&, double, size_t, qv::HttpCallback) override {}
    void Poll() override {}
    size_t InFlight() const override { return 0; }
};

std::int64_t AckOf(const std::string& url) {
    const size_t at = url.find("&ack=");
    return at == std::string::npos ? 0 : std::strtoll(url.c_str() + at + 5, nullptr, 10);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (qv::SetLogSink([](std::string_view) {}), true);  // no log per input
    (void)quiet;
    OneAnswer http;
    http.body.assign(reinterpret_cast<const char*>(data), size);
    qv::DevPushMessaging push(http, "http://server.test", nullptr);
    size_t delivered = 0;
    push.SubscribeMessageReceived([&](const qv::PushMessage& m) {
        ++delivered;
        if (m.data.size() > 64 || m.title.size() > 4096 || m.body.size() > 4096) std::abort();
        for (const auto& [key, value] : m.data)
            if (key.empty() || value.size() > 4096) std::abort();
    });
    push.SubscribeTokenReceived([](const std::string& token) {
        if (token != "00ff") std::abort();
    });
    std::int64_t ack = 0;
    for (int frame = 0; frame < 8; ++frame) {
        push.Update(frame * 100.0);  // long enough for every retry
        const std::int64_t now = AckOf(http.lastUrl);
        if (now < ack) std::abort();
        ack = now;
    }
    if (delivered > 200) std::abort();  // two answers of at most 100 messages each
    return 0;
}
