// FfmpegVideoPlayer: the desktop video player. A worker thread opens the video with FfmpegDecoder
// (so a slow file or URL never holds up a frame), decodes its sound whole, and then decodes the
// pictures a few frames ahead; Update() on the main thread shows each picture when the playback
// clock reaches it and reports the player's events. The sound goes to a VideoSound (the mixer),
// started and paused with the pictures. While it prepares or plays it asks the engine for the
// next frame, since the desktop loop draws only on change.
#pragma once

#include <memory>
#include <string>

#include "platform/VideoPlayer.h"

namespace qv {

class VideoSound;

class FfmpegVideoPlayer final : public VideoPlayer {
  public:
    static constexpr size_t kFramesAhead = 3;

    // `sound` may be null (pictures only); it must outlive the player.
    explicit FfmpegVideoPlayer(VideoSound* sound);
    ~FfmpegVideoPlayer() override;

    void SetUrl(std::string url) override;
    const std::string& url() const override { return url_; }
    void Prepare() override;
    bool isPrepared() const override { return prepared_; }
    void Play() override;
    void Pause() override;
    void Stop() override;
    bool isPlaying() const override { return playing_; }
    void SetPlaybackSpeed(double speed) override;
    double playbackSpeed() const override { return speed_; }
    void EnableAudioTrack(int track, bool enabled) override;
    double time() const override { return clock_; }
    double length() const override { return length_; }
    void Update(double realDelta) override;

    // Pictures shown so far (tests).
    size_t framesShown() const { return framesShown_; }

  private:
    struct Worker;
    void Advance(double realDelta);
    void AskForFrames() const;
    void StartSound();
    bool ShowDueFrames();

    VideoSound* sound_;
    std::string url_;
    std::shared_ptr<Worker> worker_;
    bool prepared_ = false;
    bool playing_ = false;
    bool playAfterPrepare_ = false;
    bool ended_ = false;
    bool errorReported_ = false;
    bool audio_ = true;
    bool soundPlaying_ = false;
    double speed_ = 1;
    double clock_ = 0;
    double length_ = 0;
    double lastFrameTime_ = 0;
    size_t framesShown_ = 0;
};

class FfmpegVideoPlayerFactory final : public VideoPlayerFactory {
  public:
    explicit FfmpegVideoPlayerFactory(VideoSound* sound) : sound_(sound) {}
    std::unique_ptr<VideoPlayer> CreatePlayer() override {
        return std::make_unique<FfmpegVideoPlayer>(sound_);
    }

  private:
    VideoSound* sound_;
};

}  // namespace qv
