// Recording stand-ins for audio, shell, device, analytics and text measuring.
#include "platform/headless/HeadlessServices.h"

namespace qv {

// Keeps audio state in a map of channels, so that queries answer from what was last asked. Play
// and SetMute create a channel on first use; Stop and the queries only look it up, so an unknown
// name reads as unmuted with no clip. Stop clears just the clip, which leaves the mute state for
// the next play.
void RecordingAudio::Play(std::string_view channel, std::string_view clip, bool loop) {
    Channel& c = channels_[std::string(channel)];
    c.clip = std::string(clip);
    c.loop = loop;
    plays_.push_back({std::string(channel), std::string(clip), c.muted});
}

void RecordingAudio::Stop(std::string_view channel) {
    auto it = channels_.find(channel);
    if (it != channels_.end()) it->second.clip.clear();
}

void RecordingAudio::SetMute(std::string_view channel, bool mute) {
    channels_[std::string(channel)].muted = mute;
}

bool RecordingAudio::IsMuted(std::string_view channel) const {
    auto it = channels_.find(channel);
    return it != channels_.end() && it->second.muted;
}

std::string RecordingAudio::CurrentClip(std::string_view channel) const {
    auto it = channels_.find(channel);
    return it == channels_.end() ? std::string() : it->second.clip;
}

// "José" is 5 bytes but 4 glyphs, so at size 10 it measures 22.4 plain and 24.8 bold.
float EstimatedTextMeasurer::Width(std::string_view text, float fontSize, bool bold) const {
    // Count code points, not bytes, so that accented names are not over-estimated.
    size_t glyphs = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++glyphs;
    return static_cast<float>(glyphs) * fontSize * (bold ? 0.62f : 0.56f);
}

}  // namespace qv
