// Players' pictures: what a picture from the network costs to keep (decode, scale, re-encode as
// PNG), for the 256-pixel pictures the social network serves and a large photo.
#include <benchmark/benchmark.h>

#include <random>

#include "accounts/PictureDownload.h"
#include "platform/desktop/PngJpegCodec.h"
#include "server/AvatarPainter.h"

namespace {

void BM_PictureJpeg256ToPng(benchmark::State& state) {
    qv::PngJpegCodec codec;
    const std::string jpeg =
        quorvelle::server::PaintAvatar(7, "Chloe", 256, quorvelle::server::AvatarFormat::Jpeg);
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureDownload::ToPng(&codec, jpeg));
}
BENCHMARK(BM_PictureJpeg256ToPng)->Unit(benchmark::kMicrosecond);

void BM_PicturePng256ToPng(benchmark::State& state) {
    qv::PngJpegCodec codec;
    const std::string png = quorvelle::server::PaintAvatar(7, "Asha", 256);
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureDownload::ToPng(&codec, png));
}
BENCHMARK(BM_PicturePng256ToPng)->Unit(benchmark::kMicrosecond);

// A 1024 x 1024 photo-like picture (noise), scaled down to 512 before it is kept.
void BM_PicturePhoto1024ToPng(benchmark::State& state) {
    qv::PngJpegCodec codec;
    qv::RgbaImage photo;
    photo.width = photo.height = 1024;
    photo.pixels.resize(1024 * 1024 * 4);
    std::mt19937 random(1);
    for (auto& p : photo.pixels)
        p = static_cast<std::uint8_t>(random() & 0x3F);
    const std::string png = codec.EncodePng(photo);
    for (auto _ : state)
        benchmark::DoNotOptimize(PictureDownload::ToPng(&codec, png));
}
BENCHMARK(BM_PicturePhoto1024ToPng)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
