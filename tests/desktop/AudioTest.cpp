// The SDL2_mixer audio player on SDL's dummy output device: named channels, clips from files,
// mute keeps playing, missing and unsafe clip names.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/desktop/SdlAudio.h"

namespace {

// A second of 16-bit mono tone as a WAV file (the mixer reads it whatever the file is named).
void WriteTone(const std::filesystem::path& file) {
    // One second of sound is as many samples as the rate.
    const std::uint32_t rate = 22050;
    std::vector<std::int16_t> samples(rate);
    // A square wave that changes sign every 25 samples. A full period is 50 samples, so 22050 / 50
    // gives 441 Hz.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((i / 25) % 2 ? 3000 : -3000);
    // Two bytes per sample: 22050 samples make 44100 bytes.
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    // Both helpers copy the number's bytes as they lie in memory, so the header comes out right on
    // little-endian machines, the order WAV uses.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The size counts everything after this field: 36 more header bytes plus the samples, here
    // 44136.
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    // The format block: 16 bytes long, plain PCM, one channel, the rate, 44100 bytes per second, 2
    // bytes per sample, 16 bits.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

class SdlAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Has to be set before a player opens the device, since SDL picks its audio driver at that
        // moment.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes that run side by side out of each other's folder,
        // which TearDown deletes.
        dir = std::filesystem::temp_directory_path() / ("qv-sounds-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        WriteTone(dir / "tone.ogg");
        WriteTone(dir / "other.ogg");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(SdlAudioTest, ChannelsPlayTheirClipsOnMixerChannelsOfTheirOwn) {
    qv::SdlAudio audio(dir);
    ASSERT_TRUE(audio.deviceOpen());
    audio.Play("bgMusic", "tone", true);
    audio.Play("uiTap", "other", false);
    EXPECT_NE(audio.MixerChannel("bgMusic"), audio.MixerChannel("uiTap"));
    EXPECT_TRUE(Mix_Playing(audio.MixerChannel("bgMusic")));
    EXPECT_TRUE(Mix_Playing(audio.MixerChannel("uiTap")));
    EXPECT_EQ(audio.CurrentClip("bgMusic"), "tone");
    EXPECT_EQ(audio.CurrentClip("uiTap"), "other");
    // A channel that was never used reads as empty, just like one that was stopped.
    EXPECT_EQ(audio.CurrentClip("never"), "");
    audio.Play("bgMusic", "other", true);  // replaces what the channel played
    EXPECT_EQ(audio.CurrentClip("bgMusic"), "other");
    audio.Stop("bgMusic");
    EXPECT_FALSE(Mix_Playing(audio.MixerChannel("bgMusic")));
    EXPECT_EQ(audio.CurrentClip("bgMusic"), "");
}

TEST_F(SdlAudioTest, MutedChannelKeepsPlayingSilently) {
    qv::SdlAudio audio(dir);
    ASSERT_TRUE(audio.deviceOpen());
    audio.SetMute("bgMusic", true);  // before the first play, as the game does at start
    audio.Play("bgMusic", "tone", true);
    const int channel = audio.MixerChannel("bgMusic");
    EXPECT_TRUE(audio.IsMuted("bgMusic"));
    EXPECT_TRUE(Mix_Playing(channel));
    // A volume of -1 only asks for the current value and changes nothing.
    EXPECT_EQ(Mix_Volume(channel, -1), 0);
    audio.SetMute("bgMusic", false);
    EXPECT_FALSE(audio.IsMuted("bgMusic"));
    EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
    EXPECT_FALSE(audio.IsMuted("uiTap"));
}

TEST_F(SdlAudioTest, MissingAndPathLikeClipsStaySilentAndAreLogged) {
    std::vector<std::string> lines;
    // The sink writes into a local vector, so it is taken out again before that vector goes. The
    // inner block destroys the player first, while its log lines can still be collected.
    qv::SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
    {
        qv::SdlAudio audio(dir);
        audio.Play("uiTap", "no-such-clip", false);
        audio.Play("uiTap", "no-such-clip", false);
        audio.Play("uiTap", "../tone", false);
        EXPECT_FALSE(audio.HasClip("no-such-clip"));
        EXPECT_FALSE(audio.HasClip("../tone"));
        EXPECT_TRUE(audio.HasClip("tone"));
        EXPECT_EQ(audio.CurrentClip("uiTap"), "../tone");  // the state is kept all the same
    }
    qv::SetLogSink({});
    int missing = 0;
    int refused = 0;
    // The clip was played twice and also asked for with HasClip, yet each name may appear in one
    // line only.
    for (const std::string& l : lines) {
        if (l.find("no-such-clip") != std::string::npos) ++missing;
        if (l.find("../tone") != std::string::npos) ++refused;
    }
    EXPECT_EQ(missing, 1);  // logged once
    EXPECT_EQ(refused, 1);
}

TEST_F(SdlAudioTest, WithoutADeviceItKeepsStateAndPlaysNothing) {
    qv::SdlAudio audio(dir, /*openDevice=*/false);
    EXPECT_FALSE(audio.deviceOpen());
    // The mute and the clip are the player's own records, so both can be read back without a
    // device.
    audio.SetMute("bgMusic", true);
    audio.Play("bgMusic", "tone", true);
    EXPECT_TRUE(audio.IsMuted("bgMusic"));
    EXPECT_EQ(audio.CurrentClip("bgMusic"), "tone");
}

}  // namespace
