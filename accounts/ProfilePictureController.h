// ProfilePictureController: the pictures of players by user id that every screen shares (the
// profile, the friend rows, later the challenge screens), and the refresh of the player's own
// details each time the home screen is shown. One instance on the persistent root (a later
// duplicate removes itself).
//
// The run's cache (`storeData`) lives in memory: the first picture stored for an id stays for
// the run. Pictures are also kept on disk in the data folder (PictureDiskCache), so they show
// offline and after a restart; a picture read from disk is shown at once and refreshed on disk
// (for the next run) once per run when the network has a newer one. A failed download stores
// nothing, so a later try can succeed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "accounts/PictureDiskCache.h"
#include "platform/Component.h"

class ProfilePictureController : public qv::Component {
  public:
    // Receives the sprite name of a picture (a node shows it through `visual.sprite`).
    using SendSprite = std::function<void(const std::string& sprite)>;

    static ProfilePictureController* Instance();

    // PNG bytes by user id. The first picture stored for an id stays for the run.
    std::map<std::int32_t, std::string> storeData;
    std::string dpSprite;  // the sprite name last built by Convert

    // Delivers the picture of `uid` to `sendSprite`: at once from the cache (memory, then disk),
    // otherwise after reading the player's record and downloading its picture. A player without
    // a picture, a failed request or download never calls back (the default picture stays).
    void FetchImage(std::int32_t uid, SendSprite sendSprite);
    // The fetch behind FetchImage: user.getDetail for `uid`, then its picture. An answer for
    // another user is dropped; of several fetches for one id, the first to finish is kept and
    // calls back, the later ones stop without calling theirs.
    void GetFriendInfo(std::int32_t uid, SendSprite dResult);
    // The cached picture of `uid` as a sprite name (registered with the renderer's pictures), or
    // empty when none is cached.
    std::string Convert(std::int32_t uid);

    // Reads the player's record: stores "userID", copies the record into the session (balance,
    // progress) and caches the player's picture when the record names one. Failures are logged.
    void GetInfo();

    // Downloads `url` and stores it under `uid` unless the id has a picture already; `done`
    // (optional) learns whether this download was stored.
    void CachePicture(std::int32_t uid, const std::string& url,
                      std::function<void(bool stored)> done = {});

    // Stores `png` under `uid` unless that id already has a picture or the bytes are not a PNG;
    // returns whether it was stored. A stored picture is also kept on disk.
    bool StorePicture(std::int32_t uid, std::string png);
    bool HasPicture(std::int32_t uid) const { return storeData.count(uid) > 0; }

    static bool LooksLikePng(std::string_view bytes);
    static std::string SpriteName(std::int32_t uid);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    // Memory first, then disk; true when `uid` has a picture now.
    bool LoadCached(std::int32_t uid);
    // Whether a download for `uid` is still useful: none cached, or one from disk not yet
    // refreshed in this run.
    bool WantsDownload(std::int32_t uid) const;
    // A downloaded picture: stored when the id has none (true), or written to disk when the
    // cached one came from there.
    bool Accept(std::int32_t uid, std::string png);

    std::optional<PictureDiskCache> disk_;
    std::set<std::int32_t> fromDisk_;   // cached this run from the disk
    std::set<std::int32_t> refreshed_;  // of those, refreshed from the network this run
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
