// The picture cache and the own-details refresh.
#include "accounts/ProfilePictureController.h"

#include "accounts/PictureDownload.h"
#include "accounts/UserSession.h"
#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/ImageCodec.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PictureStore.h"
#include "platform/PlatformExtras.h"
#include "session/PreferenceKeys.h"

namespace {
// Set by Awake and cleared by OnDestroy of the same component, so Instance() returns null before
// the first wake and after the owner is gone.
ProfilePictureController* instance = nullptr;
}

using namespace com::Quorvelle::RESTApi;

ProfilePictureController* ProfilePictureController::Instance() {
    return instance;
}

void ProfilePictureController::Awake() {
    // The early return leaves a duplicate without a disk cache and without the shared pointer, so
    // nothing it does reaches the surviving component.
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
    const std::filesystem::path& data = engine().dataDir();
    // Appending to an empty path would give the relative path "pictures", which depends on the
    // working directory; the empty path is passed on unchanged instead.
    disk_.emplace(data.empty() ? std::filesystem::path() : data / "pictures");
}

// Callbacks still waiting for an answer hold their own copy of the shared flag. It therefore
// outlives this object, and they can read it before touching any member.
void ProfilePictureController::OnDestroy() {
    *alive_ = false;
    // A duplicate that destroys itself also comes through here, and must not clear the pointer to
    // the component that stays.
    if (instance == this) instance = nullptr;
}

bool ProfilePictureController::LooksLikePng(std::string_view bytes) {
    static constexpr std::string_view kSignature{"\x89PNG\r\n\x1a\n", 8};
    // Input shorter than eight bytes yields a shorter piece and compares unequal, so empty data is
    // refused too. Only the signature is compared; the image itself is not decoded here.
    return bytes.substr(0, kSignature.size()) == kSignature;
}

std::string ProfilePictureController::SpriteName(std::int32_t uid) {
    return std::string(qv::PictureStore::kPrefix) + std::to_string(uid);
}

bool ProfilePictureController::StorePicture(std::int32_t uid, std::string png) {
    if (HasPicture(uid) || !LooksLikePng(png)) return false;
    // The disk write comes first because the next line moves the bytes away.
    if (disk_) disk_->Save(uid, png);
    storeData.emplace(uid, std::move(png));
    return true;
}

bool ProfilePictureController::LoadCached(std::int32_t uid) {
    if (HasPicture(uid)) return true;
    if (!disk_) return false;
    std::optional<std::string> png = disk_->Load(uid);
    if (!png) return false;
    // A file that no longer decodes is as good as none.
    qv::PlatformExtras* extras = engine().extras();
    qv::ImageCodec* codec = extras ? extras->images : nullptr;
    // Without a codec the bytes are taken as they are. With one, a damaged file is deleted and the
    // id counts as having no picture, so WantsDownload lets a new one be fetched.
    if (codec && !codec->Decode(*png)) {
        qv::Log("picture cache: the picture of " + std::to_string(uid) + " is damaged; removed");
        disk_->Forget(uid);
        return false;
    }
    storeData.emplace(uid, std::move(*png));
    // This mark is what makes WantsDownload still answer true for a cached picture, until Accept
    // records the refresh.
    fromDisk_.insert(uid);
    return true;
}

bool ProfilePictureController::WantsDownload(std::int32_t uid) const {
    if (!HasPicture(uid)) return true;
    return fromDisk_.count(uid) > 0 && refreshed_.count(uid) == 0;
}

// The first branch handles an id with no picture. Otherwise insert().second is true only the first
// time an id enters refreshed_, so a disk picture is rewritten at most once per run. The false
// result also keeps GetFriendInfo from calling its callback for a mere refresh.
bool ProfilePictureController::Accept(std::int32_t uid, std::string png) {
    if (!HasPicture(uid)) return StorePicture(uid, std::move(png));
    // The run keeps the picture it showed; the disk gets the newer one for the next run.
    if (fromDisk_.count(uid) > 0 && refreshed_.insert(uid).second && disk_) disk_->Save(uid, png);
    return false;
}

std::string ProfilePictureController::Convert(std::int32_t uid) {
    auto it = storeData.find(uid);
    if (it == storeData.end()) return {};
    const std::string name = SpriteName(uid);
    qv::PlatformExtras* extras = engine().extras();
    // Registration is repeated on each call under the same name, which depends on the id alone.
    if (extras && extras->pictures) extras->pictures->Set(name, it->second);
    dpSprite = name;
    return name;
}

void ProfilePictureController::FetchImage(std::int32_t uid, SendSprite sendSprite) {
    if (LoadCached(uid)) {
        // Read before the callback runs, so what the callback does cannot change the decision to
        // refresh.
        const bool stale = WantsDownload(uid);
        if (sendSprite) sendSprite(Convert(uid));
        if (stale) GetFriendInfo(uid, {});  // refreshes the disk copy for the next run
        return;
    }
    GetFriendInfo(uid, std::move(sendSprite));
}

// Two requests in a row: the player's record, then the picture it names. Both answers may arrive
// after this component is destroyed, so each one checks the flag before using `this`.
void ProfilePictureController::GetFriendInfo(std::int32_t uid, SendSprite dResult) {
    auto alive = alive_;
    RestApiMethods::getInstance().GetFriendDetail(
        std::to_string(uid),
        [uid](BadRequestType kind) {
            qv::Log("picture of " + std::to_string(uid) +
                    ": details failed: " + std::to_string(kind.value()));
        },
        [this, alive, uid, dResult](const UserGetDetailResponse& detail) {
            if (!*alive) return;
            if (detail.userId != uid) {
                qv::Log("picture of " + std::to_string(uid) + ": an answer for another player");
                return;
            }
            // Checked again because another fetch for the same id may have finished while the
            // record was on its way.
            if (detail.profile_pic.empty() || !WantsDownload(uid)) return;
            PictureDownload::Fetch(engine(), detail.profile_pic,
                                   [this, alive, uid, dResult](std::optional<std::string> png) {
                                       if (!*alive || !png) return;
                                       // If two fetches for id 7 both got as far as downloading,
                                       // the first Accept stores the picture and returns true. The
                                       // second finds it present and returns false, so its
                                       // callback stays silent.
                                       if (Accept(uid, std::move(*png)) && dResult)
                                           dResult(Convert(uid));
                                   });
        });
}

void ProfilePictureController::CachePicture(std::int32_t uid, const std::string& url,
                                            std::function<void(bool)> done) {
    // The result is not needed, only the effect: a disk copy is brought into memory first, so the
    // download below counts as its refresh and not as a first picture.
    LoadCached(uid);
    if (url.empty() || !WantsDownload(uid)) {
        // Here `done` runs before CachePicture returns; on the download path it runs later, or not
        // at all if the component is gone by then.
        if (done) done(false);
        return;
    }
    auto alive = alive_;
    PictureDownload::Fetch(engine(), url, [this, alive, uid, done](std::optional<std::string> png) {
        if (!*alive) return;
        // False covers a failed download, refused bytes and a refresh that only went to disk.
        const bool stored = png && Accept(uid, std::move(*png));
        if (done) done(stored);
    });
}

void ProfilePictureController::GetInfo() {
    auto alive = alive_;
    // The ticket has to be taken before the request goes out, since ApplyUserDetail uses it to
    // place this balance among other answers.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(
        [](BadRequestType kind) { qv::Log("own details failed: " + std::to_string(kind.value())); },
        [this, alive, sent](const UserGetDetailResponse& detail) {
            if (!*alive) return;
            Prefs::Set(PrefKeys::userID, detail.userId);
            UserSession::ApplyUserDetail(detail, sent);
            if (!detail.profile_pic.empty()) CachePicture(detail.userId, detail.profile_pic);
        });
}
