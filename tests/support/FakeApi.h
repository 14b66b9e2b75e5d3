// FakeApi: an in-process stand-in for the backend's endpoint and for plain downloads, for unit
// tests of the board, the library and the home scene. Each GET is answered on the next Poll():
// the bare endpoint (the connectivity probe) with a small JSON body, an API call by its
// methodName (a success envelope with the least record of that call, its required members at
// zero, unless `answers` says otherwise), any other
// URL from `files` or `routes`. With `online` false every request fails as a lost connection would.
// Answers to the methods in `held` wait (their bodies made when the request arrived): Release()
// lets them all through, ReleaseOldest() and ReleaseNewest() one at a time, so a test can choose
// the order answers arrive in.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace qvtest {

class FakeApi final : public qv::HttpClient {
  public:
    std::map<std::string, std::function<std::string(const std::string& url)>> answers;
    std::map<std::string, std::string> files;  // URL -> body of a plain download
    // URL prefix -> body, for other plain GETs (the social network's reads).
    std::map<std::string, std::function<std::string(const std::string& url)>> routes;
    bool online = true;
    std::vector<std::string> urls;                      // every GET, in order
    std::vector<std::vector<qv::MultipartPart>> posts;  // every multipart form
    // API methods whose answers wait (in flight) until Release(method).
    std::vector<std::string> held;

    void Release(const std::string& method) {
        std::erase(held, method);
        for (auto& p : heldAnswers_)
            if (p.method == method) pending_.push_back({std::move(p.done), std::move(p.response)});
        std::erase_if(heldAnswers_, [&](const Held& p) { return p.method == method; });
    }

    // The envelope of a successful answer with `record` as its payload, and of a failure.
    static std::string Ok(const std::string& record) {
        return R"({"responseCode":1,"responseMsg":)" + record + R"(,"responseInfo":"ok"})";
    }
    static std::string Fail(int code) {
        return R"({"responseCode":)" + std::to_string(code) +
               R"(,"responseMsg":{},"responseInfo":"no"})";
    }
    // A user.getDetail record with `coins` and the eleven topics at `highest` each.
    static std::string Detail(int userId, int coins, int highest = 0,
                              const std::string& picture = "") {
        std::string topics;
        for (int i = 1; i <= 11; ++i)
            topics += (i > 1 ? "," : "") + std::string(R"({"topicId":)") + std::to_string(i) +
                      R"(,"highestLevel":)" + std::to_string(highest) + "}";
        return Ok(R"({"userId":)" + std::to_string(userId) + R"(,"userName":"P","totalCoin":)" +
                  std::to_string(coins) + R"(,"topic":[)" + topics + R"(],"memoryModeTopics":[)" +
                  topics + R"(],"profile_pic":")" + picture + R"("})");
    }

    // The record of `method`'s answer with only what it must carry, at zero ("{}" for calls whose
    // records may lack every member).
    static std::string LeastRecord(const std::string& method) {
        static const std::map<std::string, std::string> records = {
            {"user.login", R"({"user_id":0,"access_token":""})"},
            {"user.getDetail", R"({"userId":0,"totalCoin":0})"},
            {"user.linkAccount", R"({"userId":0,"accessToken":""})"},
            {"user.getRandom", R"({"user_id":0})"},
            {"challenge.send", R"({"challenge_id":0})"},
            {"challenge.respond", R"({"challenge_id":0})"},
            {"challenge.result",
             R"({"user_id":0,"friend_user_id":0,"coin":0,"winner_user_id":0,"status":0})"},
            {"notification.get", R"({"last_notification_id":0})"},
            {"coin.save", R"({"total_coin":0,"status":0})"},
            {"coin.update", R"({"total_coin":0})"},
            {"dailyReward.get", R"({"total_coin":0})"},
            {"wallet.getStatus", R"({"status_message":"","amount":0})"},
            {"customAdd.update", R"({"custom_ad_id":0})"},
            {"config.get", R"({"versions":{}})"},
            {"ad.getStatus", R"({"status":0})"},
        };
        auto it = records.find(method);
        return it != records.end() ? it->second : "{}";
    }

    void Answer(const std::string& method, std::string body) {
        answers[method] = [body](const std::string&) { return body; };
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
        } else if (url.find("methodName=") != std::string::npos) {
            r.status = 200;
            const std::string method = Param(url, "methodName");
            auto it = answers.find(method);
            r.body = it != answers.end() ? it->second(url) : Ok(LeastRecord(method));
        } else if (auto f = files.find(url); f != files.end()) {
            r.status = 200;
            r.body = f->second;
        } else if (const auto* route = RouteFor(url)) {
            r.status = 200;
            r.body = (*route)(url);
        } else {
            r.status = 404;
            r.httpError = true;
            r.body = R"({"error":{"message":"not found"}})";
        }
        const std::string method = Param(url, "methodName");
        if (!method.empty() && std::find(held.begin(), held.end(), method) != held.end()) {
            heldAnswers_.push_back({method, std::move(done), std::move(r)});
            return;
        }
        pending_.push_back({std::move(done), std::move(r)});
    }
    // Lets the oldest (or the newest) answer of `method` that waits through at the next Poll();
    // the method stays held. False when none waits.
    bool ReleaseOldest(const std::string& method) { return ReleaseOne(method, false); }
    bool ReleaseNewest(const std::string& method) { return ReleaseOne(method, true); }
    size_t Waiting(const std::string& method) const {
        return static_cast<size_t>(
            std::count_if(heldAnswers_.begin(), heldAnswers_.end(),
                          [&](const Held& h) { return h.method == method; }));
    }
    void PostMultipart(const std::string& url, const std::vector<qv::MultipartPart>& parts, double,
                       qv::HttpCallback done) override {
        posts.push_back(parts);
        Get(url, 0, std::move(done));
    }
    void Poll() override {
        auto due = std::move(pending_);
        pending_.clear();
        for (auto& [done, response] : due)
            if (done) done(response);
    }
    // Held answers do not count: settling the test does not wait for them.
    size_t InFlight() const override { return pending_.size(); }

    // Calls of `method` so far.
    std::vector<std::string> Calls(const std::string& method) const {
        std::vector<std::string> out;
        for (const std::string& u : urls)
            if (Param(u, "methodName") == method) out.push_back(u);
        return out;
    }

    // The value of query parameter `name` in `url` (not decoded), or empty.
    static std::string Param(const std::string& url, const std::string& name) {
        const std::string key = name + "=";
        for (size_t at = url.find('?'); at != std::string::npos; at = url.find('&', at + 1)) {
            if (url.compare(at + 1, key.size(), key) == 0) {
                const size_t start = at + 1 + key.size();
                const size_t end = url.find('&', start);
                return url.substr(start, end == std::string::npos ? end : end - start);
            }
        }
        return {};
    }

  private:
    const std::function<std::string(const std::string&)>* RouteFor(const std::string& url) const {
        for (const auto& [prefix, answer] : routes)
            if (url.compare(0, prefix.size(), prefix) == 0) return &answer;
        return nullptr;
    }
    struct Pending {
        qv::HttpCallback done;
        qv::HttpResponse response;
    };
    std::vector<Pending> pending_;
    struct Held {
        std::string method;
        qv::HttpCallback done;
        qv::HttpResponse response;
    };
    std::vector<Held> heldAnswers_;
    bool ReleaseOne(const std::string& method, bool newest) {
        size_t at = heldAnswers_.size();
        for (size_t i = 0; i < heldAnswers_.size(); ++i) {
            if (heldAnswers_[i].method != method) continue;
            at = i;
            if (!newest) break;
        }
        if (at == heldAnswers_.size()) return false;
        pending_.push_back(
            {std::move(heldAnswers_[at].done), std::move(heldAnswers_[at].response)});
        heldAnswers_.erase(heldAnswers_.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }
};

}  // namespace qvtest
