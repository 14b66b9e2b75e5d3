// The picture cache and the own-details refresh.
#include "accounts/ProfilePictureController.h"

#include "accounts/UserSession.h"
#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/PreferenceKeys.h"

namespace {
ProfilePictureController* instance = nullptr;
}

using namespace com::Quorvelle::RESTApi;

ProfilePictureController* ProfilePictureController::Instance() {
    return instance;
}

void ProfilePictureController::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
}

void ProfilePictureController::OnDestroy() {
    *alive_ = false;
    if (instance == this) instance = nullptr;
}

bool ProfilePictureController::LooksLikePng(std::string_view bytes) {
    static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    return bytes.substr(0, kSignature.size()) == kSignature;
}

bool ProfilePictureController::StorePicture(std::int32_t uid, std::string png) {
    if (HasPicture(uid) || !LooksLikePng(png)) return false;
    storeData.emplace(uid, std::move(png));
    return true;
}

void ProfilePictureController::GetInfo() {
    auto alive = alive_;
    RestApiMethods::getInstance().GetUserDetail(
        [](BadRequestType kind) { qv::Log("own details failed: " + std::to_string(kind.value())); },
        [this, alive](const UserGetDetailResponse& detail) {
            if (!*alive) return;
            Prefs::Set(PrefKeys::userID, detail.userId);
            UserSession::ApplyUserDetail(detail);
            if (!detail.profile_pic.empty() && !HasPicture(detail.userId))
                DownloadPicture(detail.userId, detail.profile_pic);
        });
}

void ProfilePictureController::DownloadPicture(std::int32_t uid, const std::string& url) {
    auto alive = alive_;
    engine().http().Get(url, 0, [this, alive, uid](const qv::HttpResponse& r) {
        if (!*alive) return;
        // A failed download stores nothing, so a later refresh tries again.
        if (r.networkError || r.httpError || !r.error.empty()) {
            qv::Log("picture download failed: " +
                    (r.error.empty() ? std::to_string(r.status) : r.error));
            return;
        }
        if (!StorePicture(uid, r.body) && !HasPicture(uid)) qv::Log("picture is not a PNG");
    });
}
