// SdlVideoSound: plays a video's sound on a mixer channel of its own beside the game's channels
// (SdlAudio must have opened the mixer; without a device it stays silent). It also counts the
// sample bytes the mixer has taken from it, which the windowed test reads to know that a
// video's sound reached the mixer. Main thread only, except the counter.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/desktop/VideoSound.h"

struct Mix_Chunk;

namespace qv {

class SdlVideoSound final : public VideoSound {
  public:
    SdlVideoSound();
    ~SdlVideoSound() override;
    SdlVideoSound(const SdlVideoSound&) = delete;
    SdlVideoSound& operator=(const SdlVideoSound&) = delete;

    bool Format(int* rate, int* channels) const override;
    void Start(std::shared_ptr<const std::vector<std::int16_t>> samples,
               double fromSeconds) override;
    void Pause() override;
    void Resume() override;
    void Stop() override;

    // Bytes of video sound that were not silence, as the mixer took them (any thread).
    static std::uint64_t AudibleBytesMixed();

  private:
    int channel_ = -1;
    int rate_ = 0;
    int channels_ = 0;
    Mix_Chunk* chunk_ = nullptr;
    std::shared_ptr<const std::vector<std::int16_t>> samples_;  // what chunk_ points into
};

}  // namespace qv
