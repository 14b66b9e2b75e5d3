// The audio player: named channels that play named clips (content/sounds/<clip>.ogg).
#pragma once

#include <string>
#include <string_view>

namespace qv {

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;

    // Starts `clip` on `channel` from its beginning, replacing what the channel played.
    virtual void Play(std::string_view channel, std::string_view clip, bool loop) = 0;
    virtual void Stop(std::string_view channel) = 0;
    // A muted channel keeps playing silently.
    virtual void SetMute(std::string_view channel, bool mute) = 0;
    virtual bool IsMuted(std::string_view channel) const = 0;
    // The clip the channel last started, empty if none.
    virtual std::string CurrentClip(std::string_view channel) const = 0;
};

}  // namespace qv
