// Demuxing, decoding, pixel conversion and resampling with FFmpeg.
#include "platform/desktop/FfmpegDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qv {
namespace {

// Only MP4-family files and the codecs adverts use are opened: the decoders of anything else
// stay out of reach of files from the network.
constexpr const char* kFormats = "mov,mp4,m4a,3gp,3g2,mj2";
// Open and DecodeAudio compare the codec id named by the file with these lists before a decoder is
// created.
constexpr AVCodecID kVideoCodecs[] = {AV_CODEC_ID_H264, AV_CODEC_ID_MPEG4};
constexpr AVCodecID kAudioCodecs[] = {AV_CODEC_ID_AAC, AV_CODEC_ID_MP3};
// Checked against the file's header in Open and again for each picture in NextFrame. It bounds a
// converted picture to 4096 x 4096 x 4 bytes, 64 MiB, and keeps the row arithmetic well inside an
// int.
constexpr int kMaxSide = 4096;

std::string Describe(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

bool IsWebUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

// FFmpeg calls this while it waits for input; 1 makes the blocked call fail. Without a flag it
// returns 0, so the read goes on.
int Interrupted(void* opaque) {
    const auto* abort = static_cast<const std::atomic<bool>*>(opaque);
    return abort && abort->load() ? 1 : 0;
}

// FFmpeg's closing functions take the address of a pointer and null it. These deleters pass the
// address of their own parameter, which is enough because unique_ptr has already given the pointer
// up.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFreer {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
    void operator()(SwsContext* s) const { sws_freeContext(s); }
};
struct ResampleFreer {
    void operator()(SwrContext* s) const { swr_free(&s); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

// Opens `url` as an MP4 file with only the protocols it needs; null with a reason.
FormatPtr OpenInput(const std::string& url, const std::atomic<bool>* abort, std::string* error) {
    // Allocated by hand because the interrupt callback has to be in place before
    // avformat_open_input starts to read.
    AVFormatContext* raw = avformat_alloc_context();
    if (!raw) {
        *error = "out of memory";
        return nullptr;
    }
    raw->interrupt_callback.callback = Interrupted;
    // The flag is polled by later packet reads too, so it must outlive the format context and not
    // just this call.
    raw->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(abort);
    AVDictionary* options = nullptr;
    // https runs over tls and tcp, so all of them must be listed. A local file gets "file" alone
    // and so cannot lead FFmpeg to a network address.
    av_dict_set(&options, "protocol_whitelist", IsWebUrl(url) ? "http,https,tcp,tls" : "file", 0);
    av_dict_set(&options, "format_whitelist", kFormats, 0);
    av_dict_set(&options, "rw_timeout", "15000000", 0);  // microseconds without data
    const int opened = avformat_open_input(&raw, url.c_str(), nullptr, &options);
    // avformat_open_input leaves the options it did not use in the dictionary, so it is freed on
    // success and failure alike.
    av_dict_free(&options);
    // On failure avformat_open_input has already freed the context. It is therefore wrapped in a
    // FormatPtr only after this test; wrapping it sooner would free it twice.
    if (opened < 0) {
        *error = "cannot open " + url + ": " + Describe(opened);
        return nullptr;
    }
    FormatPtr format(raw);
    if (const int found = avformat_find_stream_info(format.get(), nullptr); found < 0) {
        *error = "cannot read " + url + ": " + Describe(found);
        return nullptr;
    }
    return format;
}

template <size_t N>
bool Allowed(AVCodecID id, const AVCodecID (&list)[N]) {
    return std::find(std::begin(list), std::end(list), id) != std::end(list);
}

// The decoder of stream `index`; null with a reason.
CodecPtr OpenCodec(AVStream* stream, std::string* error) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        *error = "no decoder for this video's codec";
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context || avcodec_parameters_to_context(context.get(), stream->codecpar) < 0) {
        *error = "cannot set up the decoder";
        return nullptr;
    }
    // The unit of the packets' timestamps, which the codec parameters copied above do not carry.
    context->pkt_timebase = stream->time_base;
    // Decoding stays on the calling thread.
    context->thread_count = 1;
    if (const int opened = avcodec_open2(context.get(), codec, nullptr); opened < 0) {
        *error = "cannot open the decoder: " + Describe(opened);
        return nullptr;
    }
    return context;
}

// One decoded frame of stream `index` into `frame`, reading packets as needed: 1 a frame, 0 the
// end, -1 a broken or unreadable stream (`error` says which; `what` names it, "video" or
// "sound"). `draining` is set once the file has no more packets.
int ReceiveFrame(AVFormatContext* format, AVCodecContext* codec, int index, AVFrame* frame,
                 AVPacket* packet, bool& draining, const char* what, std::string* error) {
    // Asks the decoder for a frame before feeding it, because one packet may yield several frames
    // or none. Only AVERROR(EAGAIN), "needs more input", leads on to reading a packet.
    for (;;) {
        const int got = avcodec_receive_frame(codec, frame);
        if (got == 0) return 1;
        if (got == AVERROR_EOF) return 0;
        if (got != AVERROR(EAGAIN)) {
            *error = std::string("the ") + what + " is broken: " + Describe(got);
            return -1;
        }
        // With the file used up there is nothing left to feed, so a decoder that still wants input
        // counts as finished.
        if (draining) return 0;
        const int read = av_read_frame(format, packet);
        if (read == AVERROR_EOF) {
            draining = true;
            // A null packet tells the decoder that the input is over. It then gives out the frames
            // it was holding back for reordering, and after them AVERROR_EOF.
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (read < 0) {
            *error = std::string("cannot read the ") + what + ": " + Describe(read);
            return -1;
        }
        int sent = 0;
        if (packet->stream_index == index) sent = avcodec_send_packet(codec, packet);
        // Each packet read holds a reference to its data, so it is released whether or not it
        // belonged to the wanted stream.
        av_packet_unref(packet);
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            *error = std::string("the ") + what + " is broken: " + Describe(sent);
            return -1;
        }
    }
}

}  // namespace

// Members are destroyed in reverse order, so the decoder goes before the file it was set up from.
// The frame and packet are allocated once and reused for each picture; Open checks that both
// exist.
struct FfmpegDecoder::Impl {
    FormatPtr format;
    CodecPtr codec;
    int stream = -1;
    bool hasAudio = false;
    double duration = 0;
    // Seconds per timestamp unit; startPts is counted in those units.
    double timeBase = 0;
    std::int64_t startPts = 0;
    FramePtr frame{av_frame_alloc()};
    PacketPtr packet{av_packet_alloc()};
    std::unique_ptr<SwsContext, ScaleFreer> scale;
    std::vector<uint8_t> scratch;  // converted pictures, rows aligned and padded
    bool draining = false;

    int Receive(std::string* error) {
        return ReceiveFrame(format.get(), codec.get(), stream, frame.get(), packet.get(), draining,
                            "video", error);
    }
};

FfmpegDecoder::FfmpegDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FfmpegDecoder::~FfmpegDecoder() = default;

std::unique_ptr<FfmpegDecoder> FfmpegDecoder::Open(const std::string& url, std::string* error,
                                                   const std::atomic<bool>* abort) {
    auto impl = std::make_unique<Impl>();
    if (!impl->frame || !impl->packet) {
        *error = "out of memory";
        return nullptr;
    }
    impl->format = OpenInput(url, abort, error);
    if (!impl->format) return nullptr;
    AVFormatContext* f = impl->format.get();
    // Returns a stream index, or a negative error code when the file has no video stream.
    impl->stream = av_find_best_stream(f, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (impl->stream < 0) {
        *error = url + " has no video";
        return nullptr;
    }
    AVStream* video = f->streams[impl->stream];
    if (!Allowed(video->codecpar->codec_id, kVideoCodecs)) {
        *error = url + ": this video's codec is not played";
        return nullptr;
    }
    // These are the sizes the file claims, so a bad one is refused before a decoder is opened.
    if (video->codecpar->width <= 0 || video->codecpar->height <= 0 ||
        video->codecpar->width > kMaxSide || video->codecpar->height > kMaxSide) {
        *error = url + ": the video's picture size is not played";
        return nullptr;
    }
    impl->codec = OpenCodec(video, error);
    if (!impl->codec) return nullptr;
    // Says only that a sound track exists. Its codec is not looked at here, so DecodeAudio may
    // still refuse it.
    for (unsigned i = 0; i < f->nb_streams; ++i)
        if (f->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) impl->hasAudio = true;
    // Other streams are not read at all.
    for (unsigned i = 0; i < f->nb_streams; ++i)
        if (static_cast<int>(i) != impl->stream) f->streams[i]->discard = AVDISCARD_ALL;
    // With a time base of 1/12800, a timestamp distance of 6400 is 0.5 seconds.
    impl->timeBase = av_q2d(video->time_base);
    impl->startPts = video->start_time == AV_NOPTS_VALUE ? 0 : video->start_time;
    // The file's own duration is in units of AV_TIME_BASE, a millionth of a second: 2500000 gives
    // 2.5. The stream's duration is the second choice and uses the stream's time base; with
    // neither, the result stays 0.
    if (f->duration > 0)
        impl->duration = static_cast<double>(f->duration) / AV_TIME_BASE;
    else if (video->duration > 0)
        impl->duration = static_cast<double>(video->duration) * impl->timeBase;
    return std::unique_ptr<FfmpegDecoder>(new FfmpegDecoder(std::move(impl)));
}

int FfmpegDecoder::width() const {
    return impl_->codec->width;
}

int FfmpegDecoder::height() const {
    return impl_->codec->height;
}

double FfmpegDecoder::duration() const {
    return impl_->duration;
}

bool FfmpegDecoder::hasAudio() const {
    return impl_->hasAudio;
}

bool FfmpegDecoder::NextFrame(std::vector<std::uint32_t>& pixels, double* seconds,
                              std::string* error) {
    // Cleared first so that false with an empty error can only mean the end of the video.
    error->clear();
    Impl& d = *impl_;
    const int got = d.Receive(error);
    if (got <= 0) return false;
    AVFrame* frame = d.frame.get();
    const int w = frame->width, h = frame->height;
    // A stream may change its size midway. A new size is accepted while both sides are from 1 to
    // 4096, and pixels then follows the frame, not the size seen by Open.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        *error = "the video's picture size changed";
        return false;
    }
    // sws_getCachedContext returns the old context if size and format are unchanged; otherwise it
    // frees it and makes another. release() hands it over so that it has one owner at a time, and
    // reset() takes back whatever comes out.
    d.scale.reset(sws_getCachedContext(d.scale.release(), w, h,
                                       static_cast<AVPixelFormat>(frame->format), w, h,
                                       AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!d.scale) {
        *error = "cannot convert the video's pictures";
        return false;
    }
    // swscale writes whole vector registers, past the end of a row: it converts into a padded
    // buffer with aligned rows, which is then copied row by row.
    const int stride = (w * 4 + 63) & ~63;
    // A width of 270 needs 1080 bytes a row, rounded up to a stride of 1088. The extra 64 bytes
    // leave room to move the start to an aligned address.
    d.scratch.resize(static_cast<size_t>(stride) * static_cast<size_t>(h) + 64);
    uint8_t* base = d.scratch.data();
    // An address 16 past a multiple of 64 moves on by 48; the outer remainder turns 64 into 0 for
    // one already aligned.
    base += (64 - reinterpret_cast<std::uintptr_t>(base) % 64) % 64;
    uint8_t* planes[1] = {base};
    const int strides[1] = {stride};
    sws_scale(d.scale.get(), frame->data, frame->linesize, 0, h, planes, strides);
    pixels.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    // BGRA bytes are 0xAARRGGBB words on a little-endian machine, as LivePicture holds them.
    for (int y = 0; y < h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w),
                    base + static_cast<size_t>(y) * static_cast<size_t>(stride),
                    static_cast<size_t>(w) * 4);
    // A picture without a timestamp is given the start time, so it reports 0 seconds. Otherwise,
    // with a start of 1000, a timestamp of 7400 and a time base of 1/12800, the time is 6400 /
    // 12800 = 0.5 seconds.
    const std::int64_t pts =
        frame->best_effort_timestamp == AV_NOPTS_VALUE ? d.startPts : frame->best_effort_timestamp;
    *seconds = static_cast<double>(pts - d.startPts) * d.timeBase;
    av_frame_unref(frame);
    return true;
}

// After the end the decoder has been told that its input is over and would go on reporting the
// end. Both the flag and the decoder's state are reset before reading again. The backward flag
// lets the seek land on a key frame at or before the start.
bool FfmpegDecoder::Rewind() {
    Impl& d = *impl_;
    d.draining = false;
    avcodec_flush_buffers(d.codec.get());
    return av_seek_frame(d.format.get(), d.stream, d.startPts, AVSEEK_FLAG_BACKWARD) >= 0;
}

// Opens the file separately, so it shares no state with a decoder made by Open. On failure samples
// may hold the part converted so far.
bool FfmpegDecoder::DecodeAudio(const std::string& url, int rate, int channels,
                                std::vector<std::int16_t>* samples, std::string* error,
                                const std::atomic<bool>* abort) {
    samples->clear();
    FormatPtr format = OpenInput(url, abort, error);
    if (!format) return false;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        *error = url + " has no sound";
        return false;
    }
    AVStream* stream = format->streams[index];
    if (!Allowed(stream->codecpar->codec_id, kAudioCodecs)) {
        *error = url + ": this sound's codec is not played";
        return false;
    }
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (static_cast<int>(i) != index) format->streams[i]->discard = AVDISCARD_ALL;
    CodecPtr codec = OpenCodec(stream, error);
    if (!codec) return false;

    AVChannelLayout in{}, out{};
    // Some files give a channel count but no arrangement. The resampler needs an arrangement, so
    // the usual one for that count is used, and a count of 0 is treated as mono.
    if (codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || codec->ch_layout.nb_channels <= 0)
        av_channel_layout_default(&in, std::max(1, codec->ch_layout.nb_channels));
    else
        av_channel_layout_copy(&in, &codec->ch_layout);
    av_channel_layout_default(&out, channels);
    SwrContext* rawSwr = nullptr;
    const int made = swr_alloc_set_opts2(&rawSwr, &out, AV_SAMPLE_FMT_S16, rate, &in,
                                         codec->sample_fmt, codec->sample_rate, 0, nullptr);
    // The resampler keeps its own copies of both layouts.
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    std::unique_ptr<SwrContext, ResampleFreer> swr(rawSwr);
    if (made < 0 || !swr || swr_init(swr.get()) < 0) {
        *error = "cannot convert the sound";
        return false;
    }

    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    // Counts single values, not pairs: 5,760,000. At 48000 Hz that is 60 seconds of stereo or 120
    // of mono.
    constexpr size_t kMaxSamples = 60u * 48000u * 2u;  // a minute of stereo at most
    // Grows samples by the most the resampler could produce, converts, then cuts back to what it
    // did produce. If it allows for 1050 stereo samples and gives 1024, the vector grows by 2100
    // values and keeps 2048. A failed conversion adds nothing, and a null frame flushes the
    // resampler.
    auto take = [&](const AVFrame* f) {
        const int room = swr_get_out_samples(swr.get(), f ? f->nb_samples : 0);
        if (room <= 0) return;
        const size_t at = samples->size();
        samples->resize(at + static_cast<size_t>(room) * static_cast<size_t>(channels));
        // Taken after the resize, which may have moved the storage. Interleaved output needs only
        // this one plane.
        uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(samples->data() + at)};
        const int got = swr_convert(swr.get(), outPlanes, room,
                                    f ? const_cast<const uint8_t**>(f->extended_data) : nullptr,
                                    f ? f->nb_samples : 0);
        samples->resize(at + static_cast<size_t>(std::max(got, 0)) * static_cast<size_t>(channels));
    };
    bool draining = false;
    for (;;) {
        const int got = ReceiveFrame(format.get(), codec.get(), index, frame.get(), packet.get(),
                                     draining, "sound", error);
        if (got < 0) return false;
        if (got == 0) break;
        take(frame.get());
        av_frame_unref(frame.get());
        // Tested after each frame, so an overlong track is given up early instead of being decoded
        // to its end.
        if (samples->size() > kMaxSamples) {
            *error = "the sound is too long";
            return false;
        }
    }
    take(nullptr);  // what the resampler still holds
    if (samples->empty()) {
        *error = url + ": the sound is empty";
        return false;
    }
    return true;
}

}  // namespace qv
