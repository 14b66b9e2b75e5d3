// CustomAdImagesManager: the house image-ad player (the node "CustomAdImageManager"). It shows an
// advertiser's picture full screen, from the data folder when it is there ("image<id>.png") or
// downloaded and stored there; a tap on the picture opens the advertiser's link in the browser.
// It reports each showing and each opened link to the backend (`customAdd.update`), counts the
// image ads of this device ("imageAdcount"), shows the advertise-with-us panel after every
// tenth, and pays what the ad in progress pays when it is closed. A component of the Home and
// InGame scenes.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/ImageCodec.h"
#include "platform/LivePicture.h"

namespace qv {
class Node;
}

class CustomAdImagesManager : public qv::Component {
  public:
    static constexpr double kShowAfterDownload = 1.0;
    static constexpr double kReportClickAfter = 2.0;

    qv::Node* adImagege = nullptr;     // the picture (a button: a tap opens the link)
    qv::Node* imageAdPanel = nullptr;  // the full-screen panel
    qv::Node* exitButton = nullptr;
    qv::Node* postAdPanel = nullptr;  // the advertise-with-us panel (AdsPost)
    std::string imageUrl;             // the click-through link of the ad on show (http/https)
    bool openedUrl = false;
    int custom_adId = 0;

    void ShowImageAd(int adId, const std::string& url, const std::string& applicationUrl);
    void OpenUrl();      // a tap on the picture
    void CheckClicks();  // reports the showing (1) or the opened link (2)
    void Exit();

    const qv::LivePicture& picture() const { return picture_; }

  protected:
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void ShowFromFile();
    void Download(const std::string& url);
    bool ShowPicture(const std::string& bytes);
    void Failed(const std::string& why);
    void SetExitUsable(bool usable);

    qv::LivePicture picture_;
    qv::RgbaImage shown_;   // the picture on show, as decoded
    std::string mediaUrl_;  // where the picture of the ad on show downloads from
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
