// FbScript: the player's friends on the social network (FbFriendList). The permission check, a
// log-in when needed, then every page of "/me/friends"; the friends' network pictures follow,
// a few at a time.
#include <nlohmann/json.hpp>

#include "accounts/FbScript.h"
#include "accounts/PictureDownload.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "platform/Social.h"
#include "ui/LoadingPanel.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"

namespace {

// The `data` array of a Graph answer's text, or null when it has none.
nlohmann::json DataOf(const qv::SocialGraphResult& result, nlohmann::json* whole = nullptr) {
    // Turns a friend request into a chain of SDK calls: check or obtain the permission, read the
    // pages one after another into friendPages_, then publish them in fbFriendsData and report.
    // friendsAttempt_ identifies the current request; a new FbFriendList call or a failure raises
    // it, and answers carrying an old number are dropped. The log-in step goes through FbLogin,
    // which has its own attempt counter, so both numbers must still be current for its result to
    // count. Pictures are requested under the same number and written into the published list by
    // index.
    auto body = nlohmann::json::parse(result.rawResult, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, text that is not JSON parses to a discarded value; that is not an
    // object, so it ends as null here.
    if (!body.is_object() || !body.contains("data") || !body["data"].is_array()) return nullptr;
    // Copied before the body is moved away, so that `whole` still receives the complete answer,
    // including the `paging` part that OnFriendsPage reads.
    nlohmann::json data = body["data"];
    if (whole) *whole = std::move(body);
    return data;
}

}  // namespace

std::string FbScript::TextMember(const nlohmann::json& entry, const char* key) {
    // An id sent as a JSON number is not text and so gives an empty string, which IsNetworkId then
    // rejects.
    if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) return {};
    return entry[key].get<std::string>();
}

bool FbScript::IsNetworkId(std::string_view id) {
    if (id.empty() || id.size() > 20) return false;
    // Comparing with the character range also rules out signs, spaces and slashes, and does not
    // depend on the locale.
    for (char c : id)
        if (c < '0' || c > '9') return false;
    return true;
}

qv::Event<>& FbScript::friendListGranted() {
    // Created on first use, so listeners can subscribe before an FbScript exists.
    static qv::Event<> event;
    return event;
}

void FbScript::FbFriendList(std::function<void(bool)> callback) {
    const std::uint64_t attempt = ++friendsAttempt_;
    _FbFriendCallBack = std::move(callback);
    qv::Social* social = sdk();
    if (!social) {
        FriendsFailed(attempt, "this build has no social network");
        return;
    }
    if (!social->IsLoggedIn()) {
        // A player who is not logged in is asked for both permissions at once; success then leads
        // straight to FetchFriends without a separate permission check.
        FriendLogin(attempt, {"public_profile", "user_friends"});
        return;
    }
    auto alive = alive_;
    social->GraphRequest(kPermissionsRequest,
                         [this, alive, attempt](const qv::SocialGraphResult& r) {
                             if (*alive) OnPermissions(attempt, r);
                         });
}

void FbScript::OnPermissions(std::uint64_t attempt, const qv::SocialGraphResult& result) {
    if (attempt != friendsAttempt_) return;
    const nlohmann::json data = DataOf(result);
    // An empty `data` array is a valid answer: it means that nothing is granted and leads to the
    // log-in below, not to a failure.
    if (!result.error.empty() || !data.is_array()) {
        FriendsFailed(attempt, "the permission check failed: " +
                                   (result.error.empty() ? "no data" : result.error));
        return;
    }
    // Reset first because the loop can only set it. An entry for "user_friends" whose status is
    // "declined" leaves it false.
    isUserFriendPermissionExist = false;
    for (const nlohmann::json& entry : data)
        if (TextMember(entry, "permission") == "user_friends" &&
            TextMember(entry, "status") == "granted")
            isUserFriendPermissionExist = true;
    if (!isUserFriendPermissionExist) {
        FriendLogin(attempt, {"user_friends"});
        return;
    }
    HideLoadingPanel();
    friendListGranted().Raise();  // the challenge inbox refreshes (CheckRequests)
    FetchFriends(attempt);
}

void FbScript::FriendLogin(std::uint64_t attempt, std::vector<std::string> permissions) {
    auto alive = alive_;
    // FbLogin reports success only after the player's own name and picture are dealt with, so the
    // friend list waits for those too.
    FbLogin(permissions, [this, alive, attempt](bool ok) {
        if (!*alive || attempt != friendsAttempt_) return;
        if (!ok) {
            FriendsFailed(attempt, "the log-in for the friend list failed");
            return;
        }
        friendListGranted().Raise();
        FetchFriends(attempt);
    });
}

void FbScript::FriendsFailed(std::uint64_t attempt, const std::string& why) {
    if (attempt != friendsAttempt_) return;
    qv::Log("social friends: " + why);
    ++friendsAttempt_;  // nothing more of this request is delivered
    // Moved out and cleared before the call, so that a callback which starts a new friend request
    // does not have its new callback wiped afterwards.
    auto done = std::move(_FbFriendCallBack);
    _FbFriendCallBack = nullptr;
    if (done) done(false);
    HideLoadingPanel();
    if (ScreenManager* screens = ScreenManager::Instance())
        screens->ActivateScreen<NoInternetPopUp>();
}

void FbScript::FetchFriends(std::uint64_t attempt) {
    // Pages left over from an abandoned request must not mix with the new ones.
    friendPages_.clear();
    pagesRead_ = 0;
    qv::Social* social = sdk();
    if (!social) {
        FriendsFailed(attempt, "this build has no social network");
        return;
    }
    auto alive = alive_;
    social->GraphRequest(kFriendsRequest, [this, alive, attempt](const qv::SocialGraphResult& r) {
        if (*alive) OnFriendsPage(attempt, r);
    });
}

void FbScript::OnFriendsPage(std::uint64_t attempt, const qv::SocialGraphResult& result) {
    if (attempt != friendsAttempt_) return;
    nlohmann::json body;
    const nlohmann::json data = DataOf(result, &body);
    if (!result.error.empty() || !data.is_array()) {
        FriendsFailed(attempt, "the friend list could not be read: " +
                                   (result.error.empty() ? "no data" : result.error));
        return;
    }
    ++pagesRead_;
    for (const nlohmann::json& entry : data) {
        FBFriend f{TextMember(entry, "name"), TextMember(entry, "id"), {}};
        // An id goes into a Graph path and into the backend's list: digits only.
        if (!IsNetworkId(f.FBFriendId)) {
            qv::Log("social friends: an entry without a usable id is left out");
            continue;
        }
        // The limit can fall in the middle of a page: with 4990 friends kept and 25 usable entries
        // on this page, the first 10 are added and the other 15 dropped, and the test below then
        // asks for no further page.
        if (friendPages_.size() < kMaxFriends) friendPages_.push_back(std::move(f));
    }
    std::string next;
    if (body.contains("paging") && body["paging"].is_object())
        next = TextMember(body["paging"], "next");
    qv::Social* social = sdk();
    // The next page's answer comes back to this same method, so the pages are read strictly one
    // after another. Reaching a limit is not a failure: what has been read so far is published and
    // reported as success.
    if (!next.empty() && social && pagesRead_ < kMaxFriendPages &&
        friendPages_.size() < kMaxFriends) {
        auto alive = alive_;
        social->GraphNextPage(next, [this, alive, attempt](const qv::SocialGraphResult& r) {
            if (*alive) OnFriendsPage(attempt, r);
        });
        return;
    }
    if (!next.empty()) qv::Log("social friends: the list is longer than the game reads");

    fbFriendsData.FriendData = std::move(friendPages_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    friendPages_.clear();
    picturesToFetch_.clear();
    picturesInFlight_ = 0;
    for (size_t i = 0; i < fbFriendsData.FriendData.size(); ++i)
        picturesToFetch_.push_back(i);
    // Starts up to four chains, each of which requests its next picture when one is answered. With
    // 10 friends, indices 0 to 3 go out first and index 4 follows the first answer; with 3 friends
    // the fourth call finds the queue empty and returns.
    for (size_t i = 0; i < kPicturesInFlight; ++i)
        FetchNextFriendPicture(attempt);
    // The list is reported at once; the pictures fill in later.
    auto done = _FbFriendCallBack;
    if (done) done(true);
}

void FbScript::FetchNextFriendPicture(std::uint64_t attempt) {
    qv::Social* social = sdk();
    if (attempt != friendsAttempt_ || picturesToFetch_.empty() || !social) return;
    const size_t index = picturesToFetch_.front();
    picturesToFetch_.pop_front();
    ++picturesInFlight_;
    const std::string path = "/" + fbFriendsData.FriendData[index].FBFriendId +
                             "/picture?type=square&width=256&height=256";
    auto alive = alive_;
    // The answer finds its friend by index. The attempt test drops answers that belong to an
    // earlier list, and the bounds test covers a list that has become shorter.
    social->GraphRequest(path, [this, alive, attempt, index](const qv::SocialGraphResult& r) {
        if (!*alive || attempt != friendsAttempt_) return;
        --picturesInFlight_;
        qv::PlatformExtras* extras = engine().extras();
        if (r.error.empty() && index < fbFriendsData.FriendData.size())
            if (auto png =
                    PictureDownload::ToPng(extras ? extras->images : nullptr, r.textureBytes))
                fbFriendsData.FriendData[index].FBFriendDp = std::move(*png);
        // Reached after a failed or unreadable picture too, so that one bad answer does not end
        // the chain; that friend's FBFriendDp stays empty.
        FetchNextFriendPicture(attempt);
    });
}
