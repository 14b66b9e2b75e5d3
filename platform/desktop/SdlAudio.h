// SdlAudio: the audio player of the desktop game, with SDL2_mixer. Each named channel the game
// uses ("bgMusic", "uiTap", ...) gets a mixer channel of its own on first use; a clip is
// <soundsDir>/<clip>.ogg, decoded once and kept. Muting a channel sets its volume to zero and
// lets it play on silently, so unmuting resumes mid-clip.
//
// Without an audio device (a server, a test under Xvfb) the player runs silently and still keeps
// every channel's clip and mute state. Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Audio.h"

struct Mix_Chunk;

namespace qv {

class SdlAudio final : public AudioPlayer {
  public:
    static constexpr int kMaxChannels = 16;

    // Opens the default output device unless `openDevice` is false (tests).
    explicit SdlAudio(std::filesystem::path soundsDir, bool openDevice = true);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void Play(std::string_view channel, std::string_view clip, bool loop) override;
    void Stop(std::string_view channel) override;
    void SetMute(std::string_view channel, bool mute) override;
    bool IsMuted(std::string_view channel) const override;
    std::string CurrentClip(std::string_view channel) const override;

    bool deviceOpen() const { return deviceOpen_; }
    // The mixer channel a named channel plays on, -1 if it was never used (tests).
    int MixerChannel(std::string_view channel) const;
    // Whether `clip` was found and decoded (loads it if not tried yet).
    bool HasClip(std::string_view clip);

  private:
    struct Channel {
        std::string name;
        int index = -1;
        std::string clip;
        bool muted = false;
    };
    Channel& ChannelFor(std::string_view name);
    const Channel* FindChannel(std::string_view name) const;
    Mix_Chunk* ClipFor(std::string_view clip);
    void ApplyVolume(const Channel& c);

    std::filesystem::path soundsDir_;
    bool deviceOpen_ = false;
    std::vector<Channel> channels_;
    std::map<std::string, Mix_Chunk*, std::less<>> clips_;  // null: missing or unreadable
};

}  // namespace qv
