// Video on the virtual clock.
#include "platform/headless/HeadlessVideoPlayer.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Http.h"
#include "platform/Mp4Info.h"

namespace qv {
namespace {

// Imitates a video player with a small state machine driven by Update. Prepare starts a countdown;
// when it runs out, Update reads the file or starts a download, and Judge either marks the player
// prepared or calls Fail. From then on Update moves time_ forward while playing, and Paint redraws
// the card from time_ and length_. Stop resets the opening and the playback but keeps the URL,
// speed and audio flag.
constexpr int kCardWidth = 96, kCardHeight = 54;
constexpr size_t kMaxBytes = 64u << 20;

bool IsWebUrl(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

}  // namespace

// The download callback holds a plain pointer to this player, so the flag must turn false before
// the object goes.
HeadlessVideoPlayer::~HeadlessVideoPlayer() {
    *alive_ = false;
}

void HeadlessVideoPlayer::SetUrl(std::string url) {
    Stop();
    url_ = std::move(url);
}

void HeadlessVideoPlayer::Prepare() {
    if (prepared_ || opening_ == Opening::Waiting || opening_ == Opening::Reading) return;
    opening_ = Opening::Waiting;
    openingLeft_ = kPrepareSeconds;
}

void HeadlessVideoPlayer::Play() {
    if (!prepared_) {
        playAfterPrepare_ = true;
        Prepare();
        return;
    }
    if (ended_) return;
    playing_ = true;
}

void HeadlessVideoPlayer::Stop() {
    *alive_ = false;  // a download still running reports to nobody
    // The next download needs a flag of its own that is true; dropping the old one also makes the
    // weak pointer in a pending callback expire.
    alive_ = std::make_shared<bool>(true);
    opening_ = Opening::None;
    prepared_ = playing_ = playAfterPrepare_ = ended_ = false;
    time_ = 0;
    length_ = 0;
    texture_.Clear();
}

void HeadlessVideoPlayer::Fail(const std::string& message) {
    opening_ = Opening::Done;
    prepared_ = playing_ = playAfterPrepare_ = false;
    if (errorReceived) errorReceived(message);
}

void HeadlessVideoPlayer::Judge(const std::string& bytes) {
    std::string why;
    const auto outline = ReadMp4Outline(bytes, &why);
    if (!outline || outline->durationSeconds <= 0) {
        Fail("cannot play " + url_ + ": " + (outline ? "it lasts no time" : why));
        return;
    }
    opening_ = Opening::Done;
    prepared_ = true;
    length_ = outline->durationSeconds;
    Paint();
    if (prepareCompleted) prepareCompleted();
    // prepareCompleted may have called Stop, so prepared_ is tested again before playback starts.
    if (playAfterPrepare_ && prepared_) {
        playAfterPrepare_ = false;
        playing_ = true;
    }
}

void HeadlessVideoPlayer::Update(double realDelta) {
    if (opening_ == Opening::Waiting) {
        openingLeft_ -= realDelta;
        if (openingLeft_ > 0) return;
        // Even an empty URL is reported from here and not from Prepare, so errorReceived does not
        // run inside the caller's Prepare or Play.
        if (url_.empty()) return Fail("no video was named");
        if (IsWebUrl(url_)) {
            if (!http_) return Fail("cannot download " + url_ + " in this build");
            // Set before Get, so that a callback run during that call would not have its result
            // overwritten.
            opening_ = Opening::Reading;
            std::weak_ptr<bool> alive = alive_;
            http_->Get(url_, 0, [this, alive](const HttpResponse& r) {
                if (alive.expired() || !*alive.lock()) return;
                if (r.networkError || r.httpError || !r.error.empty())
                    return Fail("cannot download " + url_ + ": " +
                                (r.error.empty() ? "HTTP " + std::to_string(r.status) : r.error));
                Judge(r.body);
            });
            return;
        }
        std::ifstream in(url_, std::ios::binary);
        if (!in) return Fail("cannot open " + url_);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (bytes.str().size() > kMaxBytes) return Fail(url_ + " is too large");
        Judge(bytes.str());
        return;
    }
    if (!playing_) return;
    // At 9.9 s of a 10 s video, 0.1 s at speed 2 would give 10.1; the clamp makes it exactly 10,
    // which meets the end test below.
    time_ = std::min(length_, time_ + realDelta * speed_);
    Paint();
    if (time_ >= length_ && !ended_) {
        // The state is settled before the handler runs, so a handler that calls Stop and Play is
        // not undone afterwards.
        ended_ = true;
        playing_ = false;
        if (loopPointReached) loopPointReached();
    }
}

void HeadlessVideoPlayer::Paint() {
    std::uint32_t* px = texture_.Resize(kCardWidth, kCardHeight);
    if (!px) return;
    // 5 s into a 10 s video fills 48 of the 96 columns; the test avoids dividing by a zero length.
    const int filled = length_ > 0 ? static_cast<int>(kCardWidth * (time_ / length_)) : 0;
    for (int y = 0; y < kCardHeight; ++y)
        for (int x = 0; x < kCardWidth; ++x)
            px[y * kCardWidth + x] = x < filled ? 0xFF4A90E2u : 0xFF24345Eu;
    texture_.Touch();
}

}  // namespace qv
