// One friend row.
#include "accounts/FriendListItemHandler.h"

#include "accounts/ProfilePictureController.h"
#include "backend/RestApiMethods.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/ScreenManager.h"

using namespace com::Quorvelle::RESTApi;

// Fills a friend row in stages: the name and the list's level at once, then the summed level and
// the picture as their callbacks arrive, each testing alive_ because the row may be gone by then.
// FriendList also stores the id and name that both button handlers pass on, so it has to run
// before a click.
void FriendListItemHandler::OnDestroy() {
    *alive_ = false;
}

int FriendListItemHandler::SumOfHighestLevels(const std::vector<Topic>& topics) {
    int sum = 0;
    // Three topics at levels 3, 5 and 2 give 10; a twelfth topic would not be added.
    for (size_t i = 0; i < topics.size() && i < 11; ++i)
        sum += topics[i].highestLevel;
    return sum;
}

void FriendListItemHandler::FriendList(std::int32_t id, const std::string& name,
                                       const std::string& profilePicUrl, std::int32_t level) {
    setname = name;
    friendUserId = std::to_string(id);
    if (_name) _name->text.value = name;
    if (_userLevel) _userLevel->text.value = LevelText(level);

    auto alive = alive_;
    // A failed request is only logged, so the row keeps the level that came from the list.
    RestApiMethods::getInstance().GetFriendDetail(
        friendUserId,
        [id](BadRequestType kind) {
            qv::Log("friend " + std::to_string(id) +
                    ": details failed: " + std::to_string(kind.value()));
        },
        [this, alive, id](const UserGetDetailResponse& detail) {
            if (!*alive || detail.userId != id) return;
            if (_userLevel) _userLevel->text.value = LevelText(SumOfHighestLevels(detail.topic));
        });

    ProfilePictureController* pictures = ProfilePictureController::Instance();
    if (!pictures) return;
    auto show = [this, alive, id] {
        if (!*alive) return;
        // Looked up again instead of captured, because this can run after a download, when the
        // controller seen earlier may no longer exist.
        ProfilePictureController* cache = ProfilePictureController::Instance();
        const std::string sprite = cache ? cache->Convert(id) : std::string();
        if (_profilePic && !sprite.empty()) _profilePic->visual.sprite = sprite;
    };
    show();  // a picture cached earlier shows at once
    // The success flag can be ignored: show changes the sprite only when Convert returns a name,
    // so otherwise the row keeps its present picture.
    if (!profilePicUrl.empty()) pictures->CachePicture(id, profilePicUrl, [show](bool) { show(); });
}

void FriendListItemHandler::OnChallengeBtnClick() {
    FriendChallenge::ChallengeFriend(friendUserId, setname, openWagerPanel);
}

void FriendListItemHandler::OnFriendProfileClick() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    // These fields are filled before the panel is activated, so that they are in place when it
    // opens.
    gm.friendUserId = friendUserId;
    gm.challengeFriendName = setname;
    gm.profile = ProfileState::Friend;
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("ProfilePanel");
}
