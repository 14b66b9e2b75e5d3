// NetworkAdScreen: where the development ad networks' adverts appear (their AdPresenter). It
// plays an advert's video full screen, or shows its picture, with the network's name, a
// count-down to the skip button where the advert allows skipping, a "Learn more" link, and a
// close button once the advert has run its course; the back key skips or closes when those
// buttons would. What the player did goes back to the network (completed, skipped, failed).
// It lives on the persistent root, above every scene.
#pragma once

#include <memory>
#include <string>

#include "platform/AdPresenter.h"
#include "platform/Component.h"
#include "platform/LivePicture.h"
#include "platform/VideoPlayer.h"

namespace qv {
class Node;
}

class NetworkAdScreen : public qv::Component {
  public:
    static constexpr double kPrepareLimit = 10;

    static NetworkAdScreen* Instance();

    qv::Node* surface = nullptr;  // the video's or picture's node
    qv::Node* networkText = nullptr;
    qv::Node* countdownText = nullptr;
    qv::Node* skipButton = nullptr;
    qv::Node* closeButton = nullptr;
    qv::Node* learnMoreButton = nullptr;

    // Shows `creative`; an advert still on the screen ends as failed first.
    void Present(const qv::AdCreative& creative, qv::AdShowEvents events);
    bool showing() const { return showing_; }

    void Skip();
    void Close();
    void LearnMore();

    qv::VideoPlayer* videoPlayer() { return player_.get(); }

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void Opened();
    void Ended();  // the advert has run its course: it may be closed
    void Finish(qv::AdEnd end, const std::string& error);
    void ShowControls();

    std::unique_ptr<qv::VideoPlayer> player_;
    qv::LivePicture picture_;
    qv::AdCreative creative_;
    qv::AdShowEvents events_;
    bool showing_ = false;
    bool opened_ = false;
    bool ended_ = false;
    double elapsed_ = 0;
};

// Builds the screen (root "NetworkAdScreen", inactive) under `persistentRoot`.
NetworkAdScreen& BuildNetworkAdScreen(qv::Node& persistentRoot);
