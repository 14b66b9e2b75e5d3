// SdlIdleWait: how the desktop loop sleeps between frames. It waits in SDL's event wait with a
// time-out, so input and window events wake it at once; while requests are in flight a helper
// thread waits on the HTTP client's sockets meanwhile and wakes it with an SDL event when an
// answer may have arrived (or one of the client's time-outs is due). The client is only ever used
// by one thread at a time: the helper has it while the loop sleeps, the loop the rest of the time.
//
// Owns the helper thread (asleep unless the loop is). Main thread only.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace qv {

class HttpClient;

class SdlIdleWait {
  public:
    // SDL's event subsystem must be running; `http` must outlive this.
    explicit SdlIdleWait(HttpClient& http);
    ~SdlIdleWait();
    SdlIdleWait(const SdlIdleWait&) = delete;
    SdlIdleWait& operator=(const SdlIdleWait&) = delete;

    // Sleeps up to `seconds` (infinity: until something arrives). True when woken by an event or
    // the network, false when the time ran out. The helper's wake-up event is taken off the queue.
    bool Sleep(double seconds);

  private:
    void Watch();

    HttpClient& http_;
    std::uint32_t wakeEvent_ = 0;  // SDL user event type, or (Uint32)-1 when none could be had
    std::mutex mutex_;
    std::condition_variable changed_;
    bool watching_ = false;  // the helper has the client
    double watchSeconds_ = 0;
    bool quit_ = false;
    std::thread helper_;
};

}  // namespace qv
