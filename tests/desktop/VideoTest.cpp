// The desktop video path: FFmpeg decoding of the sample adverts (pictures and sound), the video
// player's events and clock, broken files reported instead of played, and live pictures drawn by
// the renderer.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "platform/Engine.h"
#include "platform/LivePicture.h"
#include "platform/Node.h"
#include "platform/desktop/FfmpegDecoder.h"
#include "platform/desktop/FfmpegVideoPlayer.h"
#include "platform/desktop/OffscreenRenderer.h"

namespace qvtest {
namespace {

const std::filesystem::path kAds = std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads";

TEST(FfmpegDecoderTest, DecodesEveryPictureAndTheWholeSoundOfASampleAdvert) {
    std::string error;
    auto decoder = qv::FfmpegDecoder::Open((kAds / "house-wordgarden.mp4").string(), &error);
    ASSERT_TRUE(decoder) << error;
    EXPECT_EQ(decoder->width(), 360);
    EXPECT_EQ(decoder->height(), 640);
    EXPECT_NEAR(decoder->duration(), 5.0, 0.1);
    EXPECT_TRUE(decoder->hasAudio());
    std::vector<std::uint32_t> pixels;
    double seconds = 0, last = -1;
    int frames = 0;
    while (decoder->NextFrame(pixels, &seconds, &error)) {
        EXPECT_GT(seconds, last);
        last = seconds;
        ++frames;
        ASSERT_EQ(pixels.size(), 360u * 640u);
        EXPECT_EQ(pixels[0] >> 24, 0xFFu);  // opaque
    }
    EXPECT_TRUE(error.empty()) << error;
    EXPECT_EQ(frames, 120);  // 5 s at 24 frames a second
    ASSERT_TRUE(decoder->Rewind());
    ASSERT_TRUE(decoder->NextFrame(pixels, &seconds, &error));
    EXPECT_NEAR(seconds, 0, 0.05);

    std::vector<std::int16_t> samples;
    ASSERT_TRUE(qv::FfmpegDecoder::DecodeAudio((kAds / "house-wordgarden.mp4").string(), 44100, 2,
                                               &samples, &error))
        << error;
    EXPECT_NEAR(static_cast<double>(samples.size()) / (44100.0 * 2), 5.0, 0.2);
}

// Runs the player's frames (a 30th of a second of its clock each) until `done` or 20 s of
// real time, while its decoding thread works.
template <class Done>
bool RunPlayer(qv::VideoPlayer& player, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        player.Update(1.0 / 30);
        std::this_thread::yield();
    }
    return true;
}

TEST(FfmpegVideoPlayerTest, PlaysToTheEndWithItsEventsAndPausesAndStops) {
    qv::FfmpegVideoPlayer player(nullptr);
    int prepared = 0, ended = 0;
    std::string error;
    player.prepareCompleted = [&] { ++prepared; };
    player.loopPointReached = [&] { ++ended; };
    player.errorReceived = [&](const std::string& why) { error = why; };
    player.SetUrl((kAds / "house-speedread.mp4").string());
    player.Prepare();
    ASSERT_TRUE(RunPlayer(player, [&] { return prepared > 0 || !error.empty(); })) << error;
    EXPECT_EQ(prepared, 1);
    EXPECT_NEAR(player.length(), 6.0, 0.1);
    EXPECT_EQ(player.texture().width(), 360);  // the first picture shows at once
    player.Play();
    ASSERT_TRUE(RunPlayer(player, [&] { return player.time() > 1; }));
    player.Pause();
    const double paused = player.time();
    for (int i = 0; i < 10; ++i)
        player.Update(1.0 / 30);
    EXPECT_EQ(player.time(), paused);
    const std::uint64_t version = player.texture().version();
    player.Play();
    ASSERT_TRUE(RunPlayer(player, [&] { return ended > 0 || !error.empty(); })) << error;
    EXPECT_EQ(ended, 1);
    EXPECT_GT(player.texture().version(), version);
    // The clock runs ahead of the decoding here, so some pictures are passed over, never all.
    EXPECT_GT(player.framesShown(), 10u);
    EXPECT_FALSE(player.isPlaying());
    player.Stop();
    EXPECT_TRUE(player.texture().empty());
    EXPECT_FALSE(player.isPrepared());
}

// The game's loop draws only on change: a player asks for the next frame while it prepares or
// plays, and for none once it holds still.
TEST(FfmpegVideoPlayerTest, AsksForFramesWhilePreparingOrPlayingOnly) {
    qv::Engine engine({});
    qv::FfmpegVideoPlayer player(nullptr);
    bool prepared = false;
    player.prepareCompleted = [&] { prepared = true; };
    player.SetUrl((kAds / "house-speedread.mp4").string());
    auto step = [&] {  // one frame of the loop, the player's owner updating it
        engine.RunFrame(1.0 / 30);
        player.Update(1.0 / 30);
        return engine.SecondsUntilNextFrame();
    };
    const double never = std::numeric_limits<double>::infinity();
    EXPECT_EQ(step(), never);
    player.Prepare();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!prepared && std::chrono::steady_clock::now() < deadline) {
        const double wait = step();
        if (!prepared) {
            ASSERT_EQ(wait, 0);  // the outcome is taken in Update
        }
        std::this_thread::yield();
    }
    ASSERT_TRUE(prepared);
    EXPECT_EQ(step(), never);  // prepared and still
    player.Play();
    EXPECT_EQ(engine.SecondsUntilNextFrame(), 0);
    EXPECT_EQ(step(), 0);
    player.Pause();
    EXPECT_EQ(step(), never);
}

TEST(FfmpegVideoPlayerTest, BrokenOrMissingFilesAreReportedNotPlayed) {
    const auto dir = std::filesystem::temp_directory_path() / "quorvelle-video-test";
    std::filesystem::create_directories(dir);
    std::ifstream in(kAds / "house-speedread.mp4", std::ios::binary);
    const std::string whole{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::ofstream(dir / "cut.mp4", std::ios::binary) << whole.substr(0, whole.size() / 5);
    std::ofstream(dir / "text.mp4", std::ios::binary) << "this is not a video";
    std::filesystem::copy_file(kAds / "house-lexicards.png", dir / "picture.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    for (const auto& file :
         {dir / "cut.mp4", dir / "text.mp4", dir / "picture.mp4", dir / "missing.mp4"}) {
        SCOPED_TRACE(file.filename().string());
        qv::FfmpegVideoPlayer player(nullptr);
        std::string error;
        bool ended = false;
        player.loopPointReached = [&] { ended = true; };
        player.errorReceived = [&](const std::string& why) { error = why; };
        player.SetUrl(file.string());
        player.Play();
        ASSERT_TRUE(RunPlayer(player, [&] { return !error.empty() || ended; }));
        EXPECT_FALSE(player.isPlaying());
        // A file cut short plays what it holds and ends; the others cannot be opened at all.
        if (file.filename() != "cut.mp4") {
            EXPECT_FALSE(error.empty());
            EXPECT_FALSE(player.isPrepared());
        }
    }
    std::filesystem::remove_all(dir);
}

TEST(LivePictureDrawing, TheRendererShowsALivePictureAndItsNewPixels) {
    qv::OffscreenRenderer offscreen(QUORVELLE_CONTENT_DIR, 108, 192);
    ASSERT_TRUE(offscreen.ok()) << offscreen.error();
    qv::LivePicture picture;
    picture.Assign(2, 2, std::vector<std::uint32_t>(4, 0xFFE02020u));
    qv::Node scene("scene"), persistent("persistent");
    qv::Node& surface = scene.Add("surface");
    surface.size = {1080, 1920};
    surface.visual.color = qv::Color::White();
    surface.visual.preserveAspect = false;
    surface.visual.sprite = picture.spriteName();
    offscreen.Render(scene, persistent);
    EXPECT_EQ(offscreen.PixelAt(54, 96) & 0xFFFFFFu, 0xE02020u);
    picture.Assign(2, 2, std::vector<std::uint32_t>(4, 0xFF2040E0u));
    offscreen.Render(scene, persistent);
    EXPECT_EQ(offscreen.PixelAt(54, 96) & 0xFFFFFFu, 0x2040E0u);
    // A picture that is gone draws as nothing.
    surface.visual.sprite = "live:999999";
    offscreen.Render(scene, persistent);
    EXPECT_NE(offscreen.PixelAt(54, 96) & 0xFFFFFFu, 0x2040E0u);
}

}  // namespace
}  // namespace qvtest
