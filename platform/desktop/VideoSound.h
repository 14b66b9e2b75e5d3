// VideoSound: where a video player's sound goes. The player decodes the sound whole in the format
// Format() names and hands it over when playback starts; the sink plays it alongside the game's
// other sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace qv {

class VideoSound {
  public:
    virtual ~VideoSound() = default;
    // The sample rate and channel count to decode to; false when no sound can be played.
    virtual bool Format(int* rate, int* channels) const = 0;
    // Plays interleaved signed 16-bit `samples` from `fromSeconds` on, replacing what played.
    virtual void Start(std::shared_ptr<const std::vector<std::int16_t>> samples,
                       double fromSeconds) = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Stop() = 0;
};

}  // namespace qv
