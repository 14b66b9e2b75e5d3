// Video sound on an SDL2_mixer channel.
#include "platform/desktop/SdlVideoSound.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>

#include "platform/Log.h"

namespace qv {
namespace {

// One total for every SdlVideoSound: CountAudible adds to it on the mixer's thread while any
// thread may read it, so it is atomic. It is never reset, so a reader compares two readings.
std::atomic<std::uint64_t> audibleBytes{0};

// Runs on the mixer's thread for every buffer of the channel.
void CountAudible(int, void* stream, int length, void*) {
    const auto* bytes = static_cast<const Uint8*>(stream);
    // Summed locally so that the shared counter is touched once a buffer. Bytes are counted, not
    // samples: a 16-bit sample of 256 adds 1, one of 257 adds 2.
    std::uint64_t audible = 0;
    for (int i = 0; i < length; ++i)
        if (bytes[i] != 0) ++audible;
    audibleBytes += audible;
}

}  // namespace

SdlVideoSound::SdlVideoSound() {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    // An early return leaves channel_ at -1, which makes Format return false and Start, Pause and
    // Resume do nothing.
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0) return;  // no mixer
    if (format != AUDIO_S16SYS) {
        Log("video sound: the mixer's sample format is not 16-bit; videos play silently");
        return;
    }
    // A channel past the game's own ones.
    channel_ = Mix_AllocateChannels(-1);
    // Channels count from 0, so the old count is the new one's index: with 8 allocated, channel_
    // is 8 and the pool grows to 9.
    Mix_AllocateChannels(channel_ + 1);
    rate_ = frequency;
    channels_ = channels;
}

SdlVideoSound::~SdlVideoSound() {
    Stop();
}

bool SdlVideoSound::Format(int* rate, int* channels) const {
    if (channel_ < 0) return false;
    *rate = rate_;
    *channels = channels_;
    return true;
}

void SdlVideoSound::Start(std::shared_ptr<const std::vector<std::int16_t>> samples,
                          double fromSeconds) {
    // The old sound ends even when the new samples turn out to be unusable.
    Stop();
    if (channel_ < 0 || !samples || samples->empty()) return;
    const size_t frame = static_cast<size_t>(channels_);
    // Skips whole frames, so the left and right samples keep their places: 0.5 s at 48000 Hz in
    // stereo is 24000 frames, or 48000 samples. A negative start counts as 0, and one past the end
    // is held to the last whole frame.
    const size_t skip =
        std::min(samples->size() / frame, static_cast<size_t>(std::max(0.0, fromSeconds) * rate_)) *
        frame;
    const size_t left = samples->size() - skip;
    if (left == 0) return;
    samples_ = std::move(samples);
    auto* start = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(samples_->data() + skip));
    // The chunk points into the samples without copying them, so samples_ must hold them until the
    // chunk is freed.
    chunk_ = Mix_QuickLoad_RAW(start, static_cast<Uint32>(left * sizeof(std::int16_t)));
    if (!chunk_) {
        Log(std::string("video sound: ") + Mix_GetError());
        samples_.reset();
        return;
    }
    Mix_Volume(channel_, MIX_MAX_VOLUME);
    if (Mix_PlayChannel(channel_, chunk_, 0) < 0) {
        Log(std::string("video sound: ") + Mix_GetError());
        return;
    }
    // Effects are dropped when a channel stops, so the counter is hooked on each start.
    Mix_RegisterEffect(channel_, CountAudible, nullptr, nullptr);
}

void SdlVideoSound::Pause() {
    if (channel_ >= 0 && chunk_) Mix_Pause(channel_);
}

void SdlVideoSound::Resume() {
    if (channel_ >= 0 && chunk_) Mix_Resume(channel_);
}

void SdlVideoSound::Stop() {
    // The order matters: the mixer lets go of the chunk before it is freed, and the samples go
    // last. A second call finds chunk_ null and does nothing.
    if (channel_ >= 0 && chunk_) Mix_HaltChannel(channel_);
    if (chunk_) Mix_FreeChunk(chunk_);  // a QuickLoad chunk does not own the samples
    chunk_ = nullptr;
    samples_.reset();
}

std::uint64_t SdlVideoSound::AudibleBytesMixed() {
    return audibleBytes.load();
}

}  // namespace qv
