// ProfilePictureController: the run's cache of players' pictures by user id, and the refresh of
// the player's own details each time the home screen is shown. One instance on the persistent
// root (a later duplicate removes itself); the cache lives in memory for the run only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Component.h"

class ProfilePictureController : public qv::Component {
  public:
    static ProfilePictureController* Instance();

    // PNG bytes by user id. The first picture stored for an id stays for the run.
    std::map<std::int32_t, std::string> storeData;

    // Reads the player's record: stores "userID", copies the record into the session (balance,
    // progress) and caches the player's picture when the record names one. Failures are logged.
    void GetInfo();

    // Stores `png` under `uid` unless that id already has a picture or the bytes are not a PNG;
    // returns whether it was stored.
    bool StorePicture(std::int32_t uid, std::string png);
    bool HasPicture(std::int32_t uid) const { return storeData.count(uid) > 0; }

    static bool LooksLikePng(std::string_view bytes);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void DownloadPicture(std::int32_t uid, const std::string& url);
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
