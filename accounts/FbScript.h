// FbScript: the game's side of the social network. It initialises the SDK, runs the social log-in
// (log in with read permissions, then the player's first name and picture) and the social log-out.
// One instance on the persistent root for the whole run (a later duplicate removes itself); it
// reaches the SDK through the engine's platform extras and lets the sign-in dialog answer the
// SDK's name prompt.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Routine.h"

namespace qv {
class Social;
struct SocialLoginResult;
struct SocialGraphResult;
}  // namespace qv

class FbScript : public qv::Component {
  public:
    static constexpr const char* kNameRequest = "/me?fields=first_name";
    static constexpr const char* kPictureRequest =
        "me/picture?type=square&width=256&height=256&redirect=false";

    static FbScript* fbController();

    std::function<void(bool)> _localCallBack;  // the completion of the log-in in progress
    std::string profilePic;                    // the player's picture, PNG bytes
    std::string playerName;                    // the first name of the last name request

    // Logs in with `permissions` and reports true once the first name and the picture have
    // arrived, false when the SDK fails or the player cancels.
    void FbLogin(const std::vector<std::string>& permissions, std::function<void(bool)> callback);
    // Logs out of the network, forgets the stored login and reloads "Home" at the login screen.
    void FbLogout();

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

    std::uint64_t attempt_ = 0;  // answers of an earlier log-in are ignored
    bool nameDone_ = false;
    bool pictureDone_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
