// FriendsFixture: a social player on the home screen of the real "Home" scene, with the
// development social network's Graph and the backend answered by FakeApi. Friends on the network
// are set with SetNetworkFriends (served in pages of `pageSize`), the game accounts behind them
// with SetPlayers, and each player's record with SetRecord.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "backend/ServerConstants.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"
#include "ui/BackButtonManager.h"

namespace qvtest {

struct NetworkFriend {
    std::string id;
    std::string name;
};

struct PlayerRecord {
    int userId = 0;
    std::string name;
    std::vector<int> highest;  // highestLevel per topic, in topic order
    int played = 0, won = 0, lost = 0, draw = 0;
    int coins = 1000;
    std::string picture = {};
    int answerAs = 0;  // another user id to answer with (a stale answer); 0: userId
};

class FriendsFixture : public HomeFixture {
  protected:
    using Type = BackButtonManager::ScreenType;

    // With `realScenes`, the real "library" and "InGame" scenes are loaded where the game goes.
    explicit FriendsFixture(bool realScenes = false) : HomeFixture({}, realScenes) {
        AnswerGuest(1000);
        AnswerSocial(PngBytes());
        SetRecord({3, "Asha", {}, 0, 0, 0, 0, 1000, ""});
        api.routes[std::string(kFakeServer) + "/social/graph/me/permissions"] =
            [this](const std::string&) { return permissions; };
        api.routes[std::string(kFakeServer) + "/social/graph/me/friends"] =
            [this](const std::string& url) { return FriendsPage(url); };
        api.answers["user.getFBFriendList"] = [this](const std::string&) { return playersAnswer; };
        api.answers["user.getDetail"] = [this](const std::string& url) { return Detail(url); };
    }

    // Signs the social network in and opens the home screen of a social player.
    void OpenHomeAsSocialPlayer() {
        social.SetSignInPrompt([](auto answer) { answer(std::string("Asha")); });
        social.LogInWithReadPermissions({"public_profile"}, {});
        Settle();
        Prefs::Delete(PrefKeys::guestUser);
        Prefs::Set(PrefKeys::isFacebookLoggedIn, 1);
        Prefs::Set(PrefKeys::userId, "3");
        Prefs::Set(PrefKeys::accessToken, "tok3");
        Prefs::Set(PrefKeys::CLEVELS, 0);  // the challenge prompt is not the subject here
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
        ASSERT_TRUE(IsActive("HomePanel"));
    }

    // Opens the friend list and waits for it to be drawn (one second, then the answers, then the
    // second before the overlay goes).
    void OpenFriendList() {
        Tap("OnClick:7");
        t.Seconds(1.05);
        Settle();
        t.Seconds(1.05);
        Settle();
    }

    void SetNetworkFriends(std::vector<NetworkFriend> friends, size_t size = 25) {
        networkFriends = std::move(friends);
        pageSize = size;
    }
    void SetPlayers(const std::vector<PlayerRecord>& players) {
        std::string list;
        for (const PlayerRecord& p : players) {
            if (!list.empty()) list += ",";
            list += R"({"user_id":)" + std::to_string(p.userId) + R"(,"facebook_id":)" +
                    std::to_string(100 + p.userId) + R"(,"user_name":")" + p.name +
                    R"(","profile_picture":")" + p.picture + R"(","current_level":2})";
            SetRecord(p);
        }
        playersAnswer = FakeApi::Ok(R"({"fb_friends":[)" + list + "]}");
    }
    void SetRecord(const PlayerRecord& p) { records[p.userId] = p; }

    // The fb_friend_list the game sent last (decoded), or "<none>".
    std::string SentFriendList() const {
        const auto calls = api.Calls("user.getFBFriendList");
        if (calls.empty()) return "<none>";
        std::string value = FakeApi::Param(calls.back(), "fb_friend_list");
        for (size_t at; (at = value.find("%2C")) != std::string::npos;)
            value.replace(at, 3, ",");
        return value;
    }

    std::vector<Type> BackList() const {
        auto* back = BackButtonManager::Instance();
        return back ? back->screenList : std::vector<Type>{};
    }

    std::string permissions = R"({"data":[{"permission":"public_profile","status":"granted"},)"
                              R"({"permission":"user_friends","status":"granted"}]})";
    std::vector<NetworkFriend> networkFriends;
    size_t pageSize = 25;
    std::string playersAnswer = FakeApi::Ok(R"({"fb_friends":[]})");
    std::map<int, PlayerRecord> records;

  private:
    std::string FriendsPage(const std::string& url) const {
        size_t first = 0;
        if (const size_t at = url.find("after="); at != std::string::npos)
            first = std::stoul(url.substr(at + 6));
        std::string data;
        size_t i = first;
        for (; i < networkFriends.size() && i < first + pageSize; ++i)
            data += std::string(data.empty() ? "" : ",") + R"({"id":")" + networkFriends[i].id +
                    R"(","name":")" + networkFriends[i].name + R"("})";
        std::string body = R"({"data":[)" + data + "]";
        if (i < networkFriends.size())
            body += R"(,"paging":{"next":")" + std::string(kFakeServer) +
                    "/social/graph/me/friends?limit=" + std::to_string(pageSize) +
                    "&after=" + std::to_string(i) + R"("})";
        return body + "}";
    }

    std::string Detail(const std::string& url) const {
        const std::string other = FakeApi::Param(url, "other_user_id");
        const int id = other.empty() ? 3 : std::stoi(other);
        auto it = records.find(id);
        if (it == records.end()) return FakeApi::Fail(211);
        const PlayerRecord& p = it->second;
        std::string topics;
        for (int i = 0; i < 11; ++i) {
            const int level = i < static_cast<int>(p.highest.size()) ? p.highest[i] : 0;
            topics += std::string(i ? "," : "") + R"({"topicId":)" + std::to_string(i + 1) +
                      R"(,"highestLevel":)" + std::to_string(level) + "}";
        }
        return FakeApi::Ok(
            R"({"userId":)" + std::to_string(p.answerAs ? p.answerAs : p.userId) +
            R"(,"userName":")" + p.name + R"(","totalCoin":)" + std::to_string(p.coins) +
            R"(,"total_challenge_played":)" + std::to_string(p.played) +
            R"(,"total_challenge_won":)" + std::to_string(p.won) + R"(,"total_challenge_lost":)" +
            std::to_string(p.lost) + R"(,"total_challenge_draw":)" + std::to_string(p.draw) +
            R"(,"topic":[)" + topics + R"(],"memoryModeTopics":[)" + topics +
            R"(],"profile_pic":")" + p.picture + R"("})");
    }
};

}  // namespace qvtest
