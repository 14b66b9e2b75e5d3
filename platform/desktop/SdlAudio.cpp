// Named audio channels on SDL2_mixer channels.
#include "platform/desktop/SdlAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/Log.h"
#include "platform/desktop/AudioBackendLog.h"

namespace qv {

// Plays clips on named channels and keeps each channel's clip and mute state even when no device
// is open. Play, Stop and SetMute go through ChannelFor, which adds an unknown name to channels_;
// the const queries use FindChannel and add nothing. Play takes its chunk from ClipFor, which
// fills the clips_ cache that the destructor frees. deviceOpen_ turns true only as the
// constructor's last step, and later mixer calls depend on it.
SdlAudio::SdlAudio(std::filesystem::path soundsDir, bool openDevice)
    : soundsDir_(std::move(soundsDir)) {
    if (!openDevice) return;
    RouteAudioBackendMessages();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log(std::string("no audio: ") + SDL_GetError() + "; the game plays silently");
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log(std::string("no audio device: ") + Mix_GetError() + "; the game plays silently");
        // Undoes the earlier steps in reverse. deviceOpen_ stays false, so the destructor does not
        // shut the libraries down a second time.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    Mix_AllocateChannels(kMaxChannels);
    deviceOpen_ = true;
}

SdlAudio::~SdlAudio() {
    // Playback stops first because the mixer reads a playing chunk's samples; the chunks are then
    // freed while the mixer is still open.
    if (deviceOpen_) Mix_HaltChannel(-1);
    for (auto& [name, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
    clips_.clear();
    if (deviceOpen_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

const SdlAudio::Channel* SdlAudio::FindChannel(std::string_view name) const {
    for (const Channel& c : channels_)
        if (c.name == name) return &c;
    return nullptr;
}

// The reference points into channels_, so it holds only until another new name is added.
SdlAudio::Channel& SdlAudio::ChannelFor(std::string_view name) {
    for (Channel& c : channels_)
        if (c.name == name) return c;
    Channel c;
    c.name.assign(name);
    // Past the mixer's channels, further names share the last one (the game uses four).
    c.index = std::min(static_cast<int>(channels_.size()), kMaxChannels - 1);
    // The index was taken from the size before this push: the first name gets 0, the sixteenth 15,
    // and the seventeenth min(16, 15) = 15 again.
    channels_.push_back(std::move(c));
    return channels_.back();
}

Mix_Chunk* SdlAudio::ClipFor(std::string_view clip) {
    if (auto it = clips_.find(clip); it != clips_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    // Clip names are ours ("tap"), never paths.
    const bool plain =
        !clip.empty() && clip.front() != '.' && clip.find_first_of("/\\") == std::string_view::npos;
    if (!plain) {
        Log("refusing the sound name \"" + std::string(clip) + "\"");
    } else {
        const std::filesystem::path file = soundsDir_ / (std::string(clip) + ".ogg");
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            Log("no sound " + file.string() + "; that clip stays silent");
        } else if (deviceOpen_) {
            chunk = Mix_LoadWAV(file.string().c_str());
            if (!chunk) Log("cannot decode " + file.string() + ": " + Mix_GetError());
        }
    }
    // Failures are cached as null too, so a missing clip is looked up and logged once, not on
    // every Play.
    clips_.emplace(std::string(clip), chunk);
    return chunk;
}

bool SdlAudio::HasClip(std::string_view clip) {
    return ClipFor(clip) != nullptr;
}

void SdlAudio::ApplyVolume(const Channel& c) {
    if (deviceOpen_) Mix_Volume(c.index, c.muted ? 0 : MIX_MAX_VOLUME);
}

void SdlAudio::Play(std::string_view channel, std::string_view clip, bool loop) {
    Channel& c = ChannelFor(channel);
    c.clip.assign(clip);
    Mix_Chunk* chunk = ClipFor(clip);
    // The clip name is already recorded, so CurrentClip reports it even when nothing can sound.
    if (!deviceOpen_ || !chunk) return;
    // Names that share the last mixer channel share its volume too, so the playing name's own mute
    // state is applied first.
    ApplyVolume(c);
    if (Mix_PlayChannel(c.index, chunk, loop ? -1 : 0) < 0)
        Log(std::string("cannot play ") + c.clip + ": " + Mix_GetError());
}

void SdlAudio::Stop(std::string_view channel) {
    Channel& c = ChannelFor(channel);
    c.clip.clear();
    if (deviceOpen_) Mix_HaltChannel(c.index);
}

void SdlAudio::SetMute(std::string_view channel, bool mute) {
    Channel& c = ChannelFor(channel);
    c.muted = mute;
    ApplyVolume(c);
}

bool SdlAudio::IsMuted(std::string_view channel) const {
    const Channel* c = FindChannel(channel);
    return c && c->muted;
}

std::string SdlAudio::CurrentClip(std::string_view channel) const {
    const Channel* c = FindChannel(channel);
    return c ? c->clip : std::string();
}

int SdlAudio::MixerChannel(std::string_view channel) const {
    const Channel* c = FindChannel(channel);
    return c ? c->index : -1;
}

}  // namespace qv
