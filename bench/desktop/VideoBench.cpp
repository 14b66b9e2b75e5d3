// One video frame decoded and shown: the next picture of the 540 x 960 sample advert decoded
// with FFmpeg, converted to the game's pixels, uploaded and drawn full screen by the offscreen
// renderer at 540 x 960. Target: under 2 ms per frame.
#include <benchmark/benchmark.h>

#include "platform/LivePicture.h"
#include "platform/Node.h"
#include "platform/desktop/FfmpegDecoder.h"
#include "platform/desktop/OffscreenRenderer.h"

namespace {

void BM_VideoFrameDecodedAndShown(benchmark::State& state) {
    const std::string file = std::string(QUORVELLE_CONTENT_DIR) + "/ads/network-starfall.mp4";
    std::string error;
    auto decoder = qv::FfmpegDecoder::Open(file, &error);
    qv::OffscreenRenderer offscreen(QUORVELLE_CONTENT_DIR, 540, 960);
    if (!decoder || !offscreen.ok()) {
        state.SkipWithError(decoder ? offscreen.error().c_str() : error.c_str());
        return;
    }
    qv::LivePicture picture;
    qv::Node scene("scene");
    qv::Node persistent("persistent");
    qv::Node& surface = scene.Add("rawImage");
    surface.size = {1080, 1920};
    surface.visual.color = qv::Color::White();
    surface.visual.sprite = picture.spriteName();
    std::vector<std::uint32_t> pixels;
    double seconds = 0;
    for (auto _ : state) {
        if (!decoder->NextFrame(pixels, &seconds, &error)) {
            state.PauseTiming();
            decoder->Rewind();
            state.ResumeTiming();
            continue;
        }
        picture.Assign(decoder->width(), decoder->height(), std::move(pixels));
        offscreen.Render(scene, persistent);
        pixels = std::vector<std::uint32_t>();
    }
    state.counters["width"] = decoder->width();
    state.counters["height"] = decoder->height();
}

BENCHMARK(BM_VideoFrameDecodedAndShown)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
