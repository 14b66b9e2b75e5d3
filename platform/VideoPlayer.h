// VideoPlayer: plays one video, a local file or an http/https URL, into a LivePicture, with its
// first audio track through the game's mixer. Preparing opens and checks the video without
// blocking the frame; its outcome, like the end of the video, is reported through the events
// below, which run on the main thread from Update().
//
// The owner calls Update() once per frame with the frame's real (unscaled) duration; a player
// that is not updated stands still. A VideoPlayerFactory (in PlatformExtras) makes players:
// the desktop one decodes with FFmpeg, the headless one keeps time on the virtual clock.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/LivePicture.h"

namespace qv {

class VideoPlayer {
  public:
    virtual ~VideoPlayer() = default;

    // The video to play: a file path or an http/https URL. Setting it stops what played.
    virtual void SetUrl(std::string url) = 0;
    virtual const std::string& url() const = 0;

    // Opens the video; prepareCompleted or errorReceived follow from a later Update().
    virtual void Prepare() = 0;
    virtual bool isPrepared() const = 0;
    // Starts or continues playback (prepares first when needed).
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Back to the start; the video is closed and a later Play() prepares it again.
    virtual void Stop() = 0;
    virtual bool isPlaying() const = 0;

    // 1 is normal speed; 0 holds the picture. The sound plays only at normal speed.
    virtual void SetPlaybackSpeed(double speed) = 0;
    virtual double playbackSpeed() const = 0;
    // Only track 0 exists for the game; a disabled track is silent.
    virtual void EnableAudioTrack(int track, bool enabled) = 0;

    virtual double time() const = 0;    // seconds played
    virtual double length() const = 0;  // seconds, once prepared (0 before)

    // The frames; show them with node.visual.sprite = texture().spriteName().
    LivePicture& texture() { return texture_; }

    virtual void Update(double realDelta) = 0;

    std::function<void()> prepareCompleted;
    std::function<void()> loopPointReached;  // the end was reached
    std::function<void(const std::string& message)> errorReceived;

  protected:
    LivePicture texture_;
};

class VideoPlayerFactory {
  public:
    virtual ~VideoPlayerFactory() = default;
    virtual std::unique_ptr<VideoPlayer> CreatePlayer() = 0;
};

}  // namespace qv
