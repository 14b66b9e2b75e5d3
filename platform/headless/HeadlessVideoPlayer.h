// HeadlessVideoPlayer: the video player of headless runs. It decodes nothing: preparing reads the
// file (or downloads the URL) and judges it by its MP4 outline, a moment of virtual time later;
// playing counts the clock given to Update() up to the video's duration and then reports the
// end. Its picture is a small card that fills from left to right as the video plays, so that
// screenshots show where playback stands.
#pragma once

#include <memory>
#include <string>

#include "platform/VideoPlayer.h"

namespace qv {

class HttpClient;

class HeadlessVideoPlayer final : public VideoPlayer {
  public:
    static constexpr double kPrepareSeconds = 0.2;  // virtual time an opening takes

    explicit HeadlessVideoPlayer(HttpClient* http) : http_(http) {}
    ~HeadlessVideoPlayer() override;

    void SetUrl(std::string url) override;
    const std::string& url() const override { return url_; }
    void Prepare() override;
    bool isPrepared() const override { return prepared_; }
    void Play() override;
    void Pause() override { playing_ = false; }
    void Stop() override;
    bool isPlaying() const override { return playing_; }
    void SetPlaybackSpeed(double speed) override { speed_ = speed < 0 ? 0 : speed; }
    double playbackSpeed() const override { return speed_; }
    void EnableAudioTrack(int track, bool enabled) override {
        if (track == 0) audio_ = enabled;
    }
    bool audioEnabled() const { return audio_; }
    double time() const override { return time_; }
    double length() const override { return length_; }
    void Update(double realDelta) override;

  private:
    enum class Opening { None, Waiting, Reading, Done };
    void Judge(const std::string& bytes);
    void Fail(const std::string& message);
    void Paint();

    HttpClient* http_;
    std::string url_;
    Opening opening_ = Opening::None;
    double openingLeft_ = 0;
    bool prepared_ = false;
    bool playing_ = false;
    bool playAfterPrepare_ = false;
    bool ended_ = false;
    bool audio_ = true;
    double speed_ = 1;
    double time_ = 0;
    double length_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class HeadlessVideoPlayerFactory final : public VideoPlayerFactory {
  public:
    explicit HeadlessVideoPlayerFactory(HttpClient* http = nullptr) : http_(http) {}
    std::unique_ptr<VideoPlayer> CreatePlayer() override {
        return std::make_unique<HeadlessVideoPlayer>(http_);
    }

  private:
    HttpClient* http_;
};

}  // namespace qv
