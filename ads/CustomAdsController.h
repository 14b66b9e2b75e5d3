// CustomAdsController: a stand-alone intro video. When it starts it downloads the build's intro
// video (AdSettings::introVideoUrl; nothing happens while that is not set or not a web address),
// stores it in the data folder as "intro-video.mp4" (a name no house ad uses: those are
// "video<id>.mp4") and plays it with its sound into `rawImage`. It pays and reports nothing.
#pragma once

#include <memory>
#include <string>

#include "platform/Component.h"
#include "platform/VideoPlayer.h"

namespace qv {
class Node;
}

class CustomAdsController : public qv::Component {
  public:
    static constexpr const char* kFileName = "intro-video.mp4";

    qv::Node* rawImage = nullptr;
    std::string url;  // empty: the build's setting

    qv::VideoPlayer* videoPlayer() { return player_.get(); }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Play(const std::string& file);

    std::unique_ptr<qv::VideoPlayer> player_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
