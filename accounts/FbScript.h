// FbScript: the game's side of the social network. It initialises the SDK, runs the social log-in
// (log in with read permissions, then the player's first name and picture), reads the player's
// friends on the network (FbScriptFriends.cpp) and runs the social log-out. One instance on the
// persistent root for the whole run (a later duplicate removes itself); it reaches the SDK through
// the engine's platform extras and lets the sign-in dialog answer the SDK's name prompt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Routine.h"

#include <nlohmann/json_fwd.hpp>

namespace qv {
class Social;
struct SocialLoginResult;
struct SocialGraphResult;
}  // namespace qv

// One friend on the social network.
struct FBFriend {
    std::string FBFriendName;
    std::string FBFriendId;  // the network's id: digits only
    std::string FBFriendDp;  // the friend's picture on the network, PNG bytes, filled later
};

struct FBFriendsData {
    std::vector<FBFriend> FriendData;
};

class FbScript : public qv::Component {
  public:
    static constexpr const char* kNameRequest = "/me?fields=first_name";
    static constexpr const char* kPictureRequest =
        "me/picture?type=square&width=256&height=256&redirect=false";
    static constexpr const char* kPermissionsRequest = "me/permissions";
    static constexpr const char* kFriendsRequest = "/me/friends";
    // Friend lists are read page by page; these bound a list that would not end.
    static constexpr size_t kMaxFriendPages = 200;
    static constexpr size_t kMaxFriends = 5000;
    static constexpr size_t kPicturesInFlight = 4;  // friends' pictures fetched at once

    static FbScript* fbController();

    // Raised whenever the friend list may be read (the "user_friends" permission is there or has
    // just been granted): the challenge inbox on the friends panel refreshes on it.
    static qv::Event<>& friendListGranted();

    std::function<void(bool)> _localCallBack;  // the completion of the log-in in progress
    std::string profilePic;                    // the player's picture, PNG bytes
    std::string playerName;                    // the first name of the last name request
    bool lastLoginCancelled = false;           // the player cancelled the last log-in (no failure)

    FBFriendsData fbFriendsData;                  // the player's friends, from the last fetch
    bool isUserFriendPermissionExist = false;     // the result of the last permission check
    std::function<void(bool)> _FbFriendCallBack;  // the friend request in progress

    // Logs in with `permissions` and reports true once the first name and the picture have
    // arrived, false when the SDK fails or the player cancels.
    void FbLogin(const std::vector<std::string>& permissions, std::function<void(bool)> callback);
    // Logs out of the network, forgets the stored login and reloads "Home" at the login screen.
    void FbLogout();
    // Fills fbFriendsData with the player's friends (every page) and reports true before their
    // pictures arrive. Checks the "user_friends" permission first and logs in (or asks again for
    // that permission) when needed. Any failure reports false after hiding the loading panel and
    // showing the no-internet popup.
    void FbFriendList(std::function<void(bool)> callback);

    // The text of a Graph answer's `data` entry member `key`, or empty when missing or not text.
    static std::string TextMember(const nlohmann::json& entry, const char* key);
    // Whether `id` can be a network id (1 to 20 digits): anything else is dropped from the list.
    static bool IsNetworkId(std::string_view id);

    qv::Social* sdk() const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnInitComplete();
    void OnHideGame(bool isGameShown);
    void AuthCallback(std::uint64_t attempt, const qv::SocialLoginResult& result);
    void OnName(std::uint64_t attempt, const qv::SocialGraphResult& result);
    void OnPicture(std::uint64_t attempt, const qv::SocialGraphResult& result);
    void PictureDownloaded(std::uint64_t attempt, std::string bytes);
    void Finish(std::uint64_t attempt);
    qv::Routine FbLogoutRoutine();

    // Friends (FbScriptFriends.cpp).
    void OnPermissions(std::uint64_t attempt, const qv::SocialGraphResult& result);
    void FriendLogin(std::uint64_t attempt, std::vector<std::string> permissions);
    void FetchFriends(std::uint64_t attempt);
    void OnFriendsPage(std::uint64_t attempt, const qv::SocialGraphResult& result);
    void FriendsFailed(std::uint64_t attempt, const std::string& why);
    void FetchNextFriendPicture(std::uint64_t attempt);

    std::uint64_t attempt_ = 0;  // answers of an earlier log-in are ignored
    bool nameDone_ = false;
    bool pictureDone_ = false;

    std::uint64_t friendsAttempt_ = 0;   // answers of an earlier friend request are ignored
    std::vector<FBFriend> friendPages_;  // the pages read so far
    size_t pagesRead_ = 0;
    std::deque<size_t> picturesToFetch_;  // indices into fbFriendsData.FriendData
    size_t picturesInFlight_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
