// FfmpegDecoder: FFmpeg's libavformat, libavcodec, libswscale and libswresample behind a small
// interface; the only place in the tree that includes FFmpeg's headers. It opens MP4 files (a
// local path, or an http/https URL), decodes the first video stream frame by frame into
// 0xAARRGGBB pixels, and decodes the first audio track whole into the mixer's sample format.
//
// One decoder is used by one thread at a time. `abort`, when given, is polled during slow reads
// so that another thread can cut an opening or a download short.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class FfmpegDecoder {
  public:
    ~FfmpegDecoder();
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    // Opens the video of `url`; null with a reason when it cannot be played.
    static std::unique_ptr<FfmpegDecoder> Open(const std::string& url, std::string* error,
                                               const std::atomic<bool>* abort = nullptr);

    int width() const;
    int height() const;
    double duration() const;  // seconds, 0 when the file does not say
    bool hasAudio() const;

    // The next frame into `pixels` (width x height words) and its time in seconds. False at the
    // end of the video (`error` left empty) or when the stream is broken (`error` set).
    bool NextFrame(std::vector<std::uint32_t>& pixels, double* seconds, std::string* error);
    // Back to the first frame.
    bool Rewind();

    // The first audio track of `url`, whole, as interleaved signed 16-bit samples at `rate` Hz
    // with `channels` channels. False with a reason when there is none or it cannot be read.
    static bool DecodeAudio(const std::string& url, int rate, int channels,
                            std::vector<std::int16_t>* samples, std::string* error,
                            const std::atomic<bool>* abort = nullptr);

  private:
    struct Impl;
    explicit FfmpegDecoder(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace qv
