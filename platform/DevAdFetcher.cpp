// Advert requests and media downloads of the development ad network.
#include "platform/DevAdFetcher.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/UrlEncoding.h"

namespace qv {
namespace {

// Gets one advert from the network in two requests: the first answer is JSON that is checked and
// turned into an AdCreative holding a media URL, the second is the media itself, which is written
// to the cache folder and replaces the URL with a local path. A failure at any step ends the chain
// by calling `done` with no advert and a reason. Both answers check `alive_` first, so nothing
// touches a fetcher that has been destroyed.
std::string StringMember(const nlohmann::json& o, const char* name) {
    const auto it = o.find(name);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double NumberMember(const nlohmann::json& o, const char* name, double fallback) {
    const auto it = o.find(name);
    return it != o.end() && it->is_number() ? it->get<double>() : fallback;
}

}  // namespace

DevAdFetcher::DevAdFetcher(HttpClient& http, std::string serverBase, std::filesystem::path cacheDir)
    : http_(http), base_(std::move(serverBase)), cacheDir_(std::move(cacheDir)) {
    while (!base_.empty() && base_.back() == '/')
        base_.pop_back();
}

DevAdFetcher::~DevAdFetcher() {
    *alive_ = false;
}

// The comparison is case-sensitive and looks at the scheme alone.
bool DevAdFetcher::IsWebUrl(std::string_view url) {
    return url.starts_with("http://") || url.starts_with("https://");
}

std::string DevAdFetcher::AdUrl(const Query& q) const {
    std::string url = base_ + "/adnet/ad?network=" + PercentEncode(q.network) +
                      "&format=" + PercentEncode(q.format) + "&slot=" + PercentEncode(q.slot) +
                      "&app=" + PercentEncode(q.app);
    if (!q.device.empty()) url += "&device=" + PercentEncode(q.device);
    return url;
}

std::optional<AdCreative> DevAdFetcher::ParseAnswer(std::string_view body, std::string* why) {
    auto fail = [&](std::string reason) -> std::optional<AdCreative> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // With exceptions off, malformed text gives a discarded value, which fails the is_object test
    // below. That test and `contains` must precede `doc["fill"]`, since indexing a const object
    // needs the key to exist.
    const auto doc = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (!doc.is_object() || !doc.contains("fill") || !doc["fill"].is_boolean())
        return fail("the ad network's answer is unreadable");
    if (!doc["fill"].get<bool>()) {
        const std::string reason = StringMember(doc, "reason");
        return fail(reason.empty() ? "no fill" : reason);
    }
    if (!doc.contains("ad") || !doc["ad"].is_object()) return fail("the answer names no advert");
    const nlohmann::json& ad = doc["ad"];
    AdCreative creative;
    creative.id = StringMember(ad, "id");
    const std::string kind = StringMember(ad, "kind");
    if (kind != "video" && kind != "image") return fail("the advert's kind is unknown");
    creative.video = kind == "video";
    creative.mediaPath = StringMember(ad, "media");
    if (!IsWebUrl(creative.mediaPath)) return fail("the advert's media is not an http(s) URL");
    creative.clickUrl = StringMember(ad, "click");
    if (!IsWebUrl(creative.clickUrl)) creative.clickUrl.clear();
    creative.skipAfterSeconds = NumberMember(ad, "skip_after", -1);
    // A missing value gives 5; 90 becomes 60 and -3 becomes 0.
    creative.showSeconds = std::clamp(NumberMember(ad, "show_seconds", 5), 0.0, 60.0);
    return creative;
}

// Without a server `done` runs before Fetch returns, so callers must have their own state ready by
// then.
void DevAdFetcher::Fetch(const Query& query, Done done) {
    if (!configured()) {
        done(std::nullopt, "the ad network has no server");
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    http_.Get(AdUrl(query), 0, [this, alive, done](const HttpResponse& r) {
        if (alive.expired() || !*alive.lock()) return;
        // An HTTP error that carries a body goes on to the parser, which may find the network's
        // own reason in it.
        if (r.networkError || (r.httpError && r.body.empty()))
            return done(std::nullopt,
                        r.error.empty() ? "the ad network cannot be reached" : r.error);
        std::string why;
        auto creative = ParseAnswer(r.body, &why);
        if (!creative) return done(std::nullopt, why);
        Download(std::move(*creative), done);
    });
}

void DevAdFetcher::Download(AdCreative creative, Done done) {
    std::weak_ptr<bool> alive = alive_;
    const std::string url = creative.mediaPath;
    http_.Get(url, 0, [this, alive, done, creative](const HttpResponse& r) mutable {
        if (alive.expired() || !*alive.lock()) return;
        if (r.networkError || r.httpError || !r.error.empty() || r.body.empty())
            return done(std::nullopt, "the advert's media did not download");
        // The limit is 16,777,216 bytes; media of exactly that size is accepted.
        if (r.body.size() > kMaxMediaBytes) return done(std::nullopt, "the advert is too large");
        std::string why;
        const auto path = Store(r.body, creative.video, &why);
        if (!path) return done(std::nullopt, why);
        creative.mediaPath = path->string();
        // The pointer is null but still owns a deleter, which runs when the last copy of the
        // advert goes and removes the file. Whoever uses `mediaPath` must therefore hold a copy of
        // the creative.
        creative.media = std::shared_ptr<const void>(nullptr, [file = *path](const void*) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        });
        done(std::move(creative), {});
    });
}

std::optional<std::filesystem::path> DevAdFetcher::Store(const std::string& bytes, bool video,
                                                         std::string* why) {
    std::error_code ec;
    if (stored_ == 0) Prune();  // what an earlier run left
    // An error here is not examined; a folder that could not be made shows up as a failed write
    // below.
    std::filesystem::create_directories(cacheDir_, ec);
    const bool png = bytes.rfind("\x89PNG", 0) == 0;
    // The counter rises even when the write then fails, so a name is not used twice in one run. A
    // first video becomes "advert-1.mp4"; a picture without the PNG signature gets ".jpg".
    const std::string name = "advert-" + std::to_string(++stored_) +
                             (video ? ".mp4"
                              : png ? ".png"
                                    : ".jpg");
    const std::filesystem::path target = cacheDir_ / name;
    const std::filesystem::path part = cacheDir_ / (name + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a full disk may be noticed only here; the stream is
        // tested afterwards for that reason.
        out.close();
        if (!out) {
            std::filesystem::remove(part, ec);
            *why = "cannot write the advert to " + cacheDir_.string();
            return std::nullopt;
        }
    }
    std::filesystem::rename(part, target, ec);
    if (ec) {
        std::filesystem::remove(part, ec);
        *why = "cannot store the advert: " + ec.message();
        return std::nullopt;
    }
    return target;
}

void DevAdFetcher::Prune() {
    std::error_code ec;
    // A missing folder sets `ec` and yields an empty range. The prefix also matches unfinished
    // files such as "advert-3.mp4.part".
    for (const auto& entry : std::filesystem::directory_iterator(cacheDir_, ec))
        if (entry.path().filename().string().rfind("advert-", 0) == 0)
            std::filesystem::remove(entry.path(), ec);
}

}  // namespace qv
