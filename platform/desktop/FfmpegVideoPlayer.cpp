// Video playback: a decoding thread ahead of the main thread's clock.
#include "platform/desktop/FfmpegVideoPlayer.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/desktop/FfmpegDecoder.h"
#include "platform/desktop/VideoSound.h"

namespace qv {

// Plays a video by decoding on a worker thread into a short queue, from which the main thread
// shows the pictures that are due. Prepare starts the worker. Update then takes over the outcome
// of opening, moves the clock and picks pictures, while callbacks and sound calls stay on the main
// thread. The mutex guards what the worker publishes: its state, error, sound and frames. Stop
// joins the thread before the worker is destroyed, which matters because the thread holds only a
// raw pointer to it.
struct FfmpegVideoPlayer::Worker {
    struct Frame {
        double time = 0;
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
    };

    std::mutex mutex;
    std::condition_variable room;  // the main thread took a frame, or the worker must stop
    // Atomic because it is read without the mutex, also from inside FFmpeg's blocking reads.
    std::atomic<bool> abort{false};
    // Written by the worker under the mutex.
    bool opened = false;
    bool finished = false;  // no more frames will come
    std::string error;
    double duration = 0;
    std::shared_ptr<const std::vector<std::int16_t>> sound;
    std::deque<Frame> frames;
    std::thread thread;

    // Publishes opened together with the duration, the sound and the first picture, so a main
    // thread that sees opened finds all of them ready. A failure before that point leaves opened
    // false and finished true.
    void Run(std::string url, bool withSound, int rate, int channels) {
        std::string why;
        auto decoder = FfmpegDecoder::Open(url, &why, &abort);
        if (!decoder) return Finish(why);
        std::shared_ptr<std::vector<std::int16_t>> pcm;
        if (withSound && decoder->hasAudio()) {
            auto samples = std::make_shared<std::vector<std::int16_t>>();
            std::string soundError;
            if (FfmpegDecoder::DecodeAudio(url, rate, channels, samples.get(), &soundError, &abort))
                pcm = std::move(samples);
            else
                Log("video: plays without sound: " + soundError);
        }
        Frame first;
        // An empty reason means the end came before any picture. A text is supplied because
        // Advance recognises a failed opening by a non-empty error.
        if (!decoder->NextFrame(first.pixels, &first.time, &why))
            return Finish(why.empty() ? url + " has no pictures" : why);
        first.width = decoder->width();
        first.height = decoder->height();
        {
            std::lock_guard lock(mutex);
            opened = true;
            duration = decoder->duration();
            sound = std::move(pcm);
            frames.push_back(std::move(first));
        }
        for (;;) {
            {
                std::unique_lock lock(mutex);
                // Only this thread adds frames, so the queue cannot pass kFramesAhead. The lock is
                // dropped before decoding, which keeps the main thread from waiting on a slow
                // picture.
                room.wait(lock, [&] { return abort || frames.size() < kFramesAhead; });
                if (abort) return;
            }
            Frame next;
            // An empty reason here is the normal end. Finish takes the mutex itself, so it must be
            // called without the lock held.
            if (!decoder->NextFrame(next.pixels, &next.time, &why)) return Finish(why);
            next.width = decoder->width();
            next.height = decoder->height();
            std::lock_guard lock(mutex);
            frames.push_back(std::move(next));
        }
    }

    void Finish(const std::string& why) {
        std::lock_guard lock(mutex);
        finished = true;
        error = why;
    }

    void Halt() {
        abort = true;
        room.notify_all();
        if (thread.joinable()) thread.join();
    }
};

FfmpegVideoPlayer::FfmpegVideoPlayer(VideoSound* sound) : sound_(sound) {}

FfmpegVideoPlayer::~FfmpegVideoPlayer() {
    Stop();
}

void FfmpegVideoPlayer::SetUrl(std::string url) {
    Stop();
    url_ = std::move(url);
}

// Does nothing while a worker exists, even one that has finished or failed; Stop clears it.
void FfmpegVideoPlayer::Prepare() {
    if (worker_) return;
    prepared_ = ended_ = errorReported_ = false;
    clock_ = lastFrameTime_ = length_ = 0;
    int rate = 0, channels = 0;
    // The output format is asked for here on the main thread and copied into the worker's thread
    // along with the URL.
    const bool withSound = sound_ && audio_ && sound_->Format(&rate, &channels);
    worker_ = std::make_shared<Worker>();
    Worker* w = worker_.get();
    w->thread = std::thread(
        [w, url = url_, withSound, rate, channels] { w->Run(url, withSound, rate, channels); });
    AskForFrames();
}

void FfmpegVideoPlayer::Play() {
    // Not ready yet: the wish is remembered, and Advance calls Play again once the video has
    // opened.
    if (!prepared_) {
        playAfterPrepare_ = true;
        Prepare();
        return;
    }
    if (ended_ || playing_) return;
    playing_ = true;
    // Still true after Pause, so the sound goes on where it was; otherwise it starts at the
    // current clock.
    if (soundPlaying_)
        sound_->Resume();
    else
        StartSound();
    AskForFrames();
}

void FfmpegVideoPlayer::AskForFrames() const {
    // The game's loop draws only on change: while the worker prepares (its outcome is taken in
    // Update) or the video plays, the next frame must come.
    const bool preparing = worker_ && !prepared_ && !errorReported_;
    if ((preparing || playing_) && Engine::Exists()) Engine::Get().WakeNextFrame();
}

void FfmpegVideoPlayer::Pause() {
    playAfterPrepare_ = false;
    if (!playing_) return;
    playing_ = false;
    if (soundPlaying_) sound_->Pause();
}

void FfmpegVideoPlayer::Stop() {
    if (worker_) {
        worker_->Halt();
        worker_.reset();
    }
    if (soundPlaying_) sound_->Stop();
    soundPlaying_ = false;
    prepared_ = playing_ = playAfterPrepare_ = ended_ = false;
    clock_ = lastFrameTime_ = length_ = 0;
    texture_.Clear();
}

void FfmpegVideoPlayer::SetPlaybackSpeed(double speed) {
    // At speed 0 the clock stands still and the picture with it.
    speed_ = speed < 0 ? 0 : speed;
    // The sound cannot follow another speed; it stops rather than drift.
    if (speed_ != 1 && soundPlaying_) {
        sound_->Stop();
        soundPlaying_ = false;
    }
}

// Only track 0 exists here. Switched off before Prepare, the sound is not decoded at all;
// switching it on does not start it by itself.
void FfmpegVideoPlayer::EnableAudioTrack(int track, bool enabled) {
    if (track != 0) return;
    audio_ = enabled;
    if (!enabled && soundPlaying_) {
        sound_->Stop();
        soundPlaying_ = false;
    }
}

// The sound is left out at any speed but 1. The pointer is copied under the lock and used after
// it, so the sound call does not hold up the worker.
void FfmpegVideoPlayer::StartSound() {
    if (!sound_ || !audio_ || speed_ != 1 || !worker_) return;
    std::shared_ptr<const std::vector<std::int16_t>> pcm;
    {
        std::lock_guard lock(worker_->mutex);
        pcm = worker_->sound;
    }
    if (!pcm) return;
    sound_->Start(std::move(pcm), clock_);
    soundPlaying_ = true;
}

// With the clock at 0.10 and pictures at 0.04, 0.08 and 0.12 waiting, 0.04 is dropped, 0.08 is
// shown and 0.12 stays queued. Returns true once the worker has finished and the queue is empty.
bool FfmpegVideoPlayer::ShowDueFrames() {
    Worker& w = *worker_;
    Worker::Frame due;
    bool have = false, exhausted = false;
    {
        std::lock_guard lock(w.mutex);
        // The latest picture whose time has come; the first one is shown at once.
        while (!w.frames.empty() && (framesShown_ == 0 || w.frames.front().time <= clock_)) {
            due = std::move(w.frames.front());
            w.frames.pop_front();
            have = true;
            if (framesShown_ == 0) break;
        }
        exhausted = w.finished && w.frames.empty();
    }
    if (have) {
        // Wakes the worker, the only thread that waits on room.
        w.room.notify_one();
        lastFrameTime_ = due.time;
        texture_.Assign(due.width, due.height, std::move(due.pixels));
        ++framesShown_;
    }
    return exhausted;
}

void FfmpegVideoPlayer::Update(double realDelta) {
    Advance(realDelta);
    AskForFrames();
}

void FfmpegVideoPlayer::Advance(double realDelta) {
    if (!worker_) return;
    Worker& w = *worker_;
    if (!prepared_) {
        bool opened = false;
        std::string error;
        {
            std::lock_guard lock(w.mutex);
            opened = w.opened;
            // An error is taken only if the worker finished without opening; until then this keeps
            // returning and is tried again at the next Update.
            if (!opened && w.finished) error = w.error;
            length_ = w.duration;
        }
        if (!opened) {
            if (!error.empty() && !errorReported_) {
                errorReported_ = true;
                playAfterPrepare_ = false;
                if (errorReceived) errorReceived(error);
            }
            return;
        }
        prepared_ = true;
        framesShown_ = 0;
        ShowDueFrames();  // the first picture
        if (prepareCompleted) prepareCompleted();
        if (!worker_) return;  // the handler stopped the player
        if (playAfterPrepare_) {
            playAfterPrepare_ = false;
            Play();
        }
        return;
    }
    if (!playing_) return;
    // At speed 2 a step of 0.016 seconds moves the clock by 0.032.
    clock_ += realDelta * speed_;
    const bool exhausted = ShowDueFrames();
    std::string error;
    {
        std::lock_guard lock(w.mutex);
        error = w.error;
    }
    // An error in mid-stream waits until the pictures decoded before it have been shown.
    if (exhausted && !error.empty() && !errorReported_) {
        errorReported_ = true;
        playing_ = false;
        if (soundPlaying_) sound_->Stop();
        soundPlaying_ = false;
        if (errorReceived) errorReceived(error);
        return;
    }
    // The end: every picture has been shown, the last one when the clock reached its time.
    if (exhausted && !ended_) {
        ended_ = true;
        playing_ = false;
        // When the file gave no duration, the clock at the last picture stands in for it.
        if (length_ <= 0) length_ = clock_;
        // Called last, after the state is settled, so a handler that calls Stop does not have its
        // changes overwritten.
        if (loopPointReached) loopPointReached();
    }
}

}  // namespace qv
