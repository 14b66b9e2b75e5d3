// CustomAdsManager: the house video-ad player (the node "CustomAdVideoManager"). It plays an
// advertiser's video full screen from the data folder ("video<id>.mp4"), downloading it there
// first when it is missing; "savedAds" lists the videos that have been prepared once. Closed
// before its end, a video that pays asks whether to go on (VideoPausePopup); the after-level
// video just ends. Watched to the end and closed, it is reported (`customAdd.update` type 1)
// and pays what the ad in progress pays.
//
// What goes wrong ends the ad, never the board: a download that fails says the connection is
// too weak (and one slower than 5 s says so too, finishing in the background for next time); a
// file the player cannot open, or one that is not ready within kPrepareLimit, is deleted with
// its "savedAds" entry and NoAdsPopUp shows. A component of the Home and InGame scenes.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/VideoPlayer.h"

class VideoPausePopup;

class CustomAdsManager : public qv::Component {
  public:
    static constexpr double kSlowDownload = 5;
    static constexpr double kPrepareLimit = 10;

    static int customAdId;  // the ad on show

    qv::Node* rawImage = nullptr;   // the video's picture
    qv::Node* backImage = nullptr;  // the full-screen backdrop under it
    qv::Node* exitButton = nullptr;
    VideoPausePopup* pausePopup = nullptr;
    bool reachedEnd = false;

    void CheckPlay(int adID, const std::string& url);
    void Exit();                // the close button
    void Resume();              // "continue" on the pause popup
    void SkipWithExitButton();  // "leave" on the pause popup
    void Skip();
    void Stop();  // stops a running download or preparation and forgets the saved video

    qv::VideoPlayer* videoPlayer() { return player_.get(); }
    bool downloading() const { return downloading_; }
    bool surfaceShown() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void LookForFile();
    void Download();
    void Prepare(const std::string& file);
    void OnPrepared();
    void OnEndReached();
    void PlayerFailed(const std::string& why);
    void ShowSurface(bool shown);
    void EndOfAd();  // what every ending does

    std::unique_ptr<qv::VideoPlayer> player_;
    std::string url_;
    bool downloading_ = false;
    bool slow_ = false;
    double downloadSeconds_ = 0;
    bool preparing_ = false;
    double prepareSeconds_ = 0;
    int generation_ = 0;  // answers of an earlier ad are dropped
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
