// Log line formatting, credential masking and the log writer thread.
#include "server/AccessLog.h"

#include "server/FormData.h"
#include "server/Text.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace quorvelle::server {
namespace {

// Formats access lines, masking the values of listed keys, and hands log lines to a background
// thread that writes them to stderr. AccessLine gives the target to AppendMaskedTarget, which cuts
// it into items at separators and asks IsSecretKey about the key of an item that has one. LogLine
// and FlushLog share one LogWriter, whose mutex guards the pending text and the line counters.
bool IsSecretKey(std::string_view raw) {
    // One buffer per thread keeps its capacity between calls and needs no lock.
    thread_local std::string key;
    UrlDecodeInto(raw, key);  // "access%5Ftoken" is "access_token" too
    for (std::string_view secret :
         {"access_token", "facebook_access_token", "applicationKey", "account_id", "token",
          "device_token", "android_token", "ios_token"})
        if (key == secret) return true;
    return false;
}

// Where one key=value item ends, whatever split the text: a query, a request line, a line
// the parser gave up on.
bool IsSeparator(char c) {
    return c == '&' || c == '?' || c == ';' || c == ' ' || c == '\t' || c == '\r' || c == '\n' ||
           c == '/';
}

// Lines are queued and written by one thread; the first line starts it.
class LogWriter {
  public:
    LogWriter() : thread_([this] { Run(); }) {}
    ~LogWriter() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    // Under load lines gather for up to a tenth of a second (or 64 KiB) and go out in one
    // write, instead of waking the writer for each.
    void Add(std::string_view line) {
        bool full;
        {
            std::lock_guard lock(mutex_);
            pending_.append(line.data(), line.size());
            pending_ += '\n';
            ++queued_;
            full = pending_.size() >= 64 * 1024;
        }
        // Notified after the lock is released, so the woken writer does not run straight into a
        // held mutex.
        if (full) wake_.notify_all();
    }

    void Flush() {
        std::unique_lock lock(mutex_);
        // Counts lines, not bytes: with 12 queued and 9 done, this waits until done_ reaches 12.
        // Lines added meanwhile do not prolong the wait.
        const std::uint64_t target = queued_;
        flushing_ = true;
        wake_.notify_all();
        written_.wait(lock, [&] { return done_ >= target; });
        flushing_ = false;
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // On a timeout this falls through with whatever is pending, which is how a small batch
            // gets written without a notification.
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] {
                return stop_ || pending_.size() >= 64 * 1024 || (flushing_ && !pending_.empty());
            });
            if (pending_.empty()) {
                // Stopping counts only once nothing is pending, so lines queued before the
                // destructor ran are still written.
                if (stop_) return;
                continue;
            }
            std::string batch;
            batch.swap(pending_);
            // Read under the same lock as the swap, so it covers exactly the lines taken so far;
            // later ones raise queued_ but not upTo.
            const std::uint64_t upTo = queued_;
            // Writing happens unlocked, so Add does not wait for a slow stderr.
            lock.unlock();
            std::fwrite(batch.data(), 1, batch.size(), stderr);
            std::fflush(stderr);
            lock.lock();
            done_ = upTo;
            written_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::string pending_;
    std::uint64_t queued_ = 0, done_ = 0;
    bool stop_ = false;
    bool flushing_ = false;
    // Declared last because members are built in order: Run uses the mutex, conditions and
    // counters as soon as the thread starts.
    std::thread thread_;
};

LogWriter& Writer() {
    // Built on first use, by a line or a flush; its destructor at program exit drains the queue
    // and joins the thread.
    static LogWriter writer;
    return writer;
}

}  // namespace

void LogLine(std::string_view line) {
    Writer().Add(line);
}

void FlushLog() {
    Writer().Flush();
}

// "/a?token=x&n=1" becomes "/a?token=***&n=1": separators are copied one by one, "token=x" loses
// its value, and "a" and "n=1" pass through AppendLogSafe.
void AppendMaskedTarget(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (IsSeparator(text[i])) {
            AppendLogSafe(out, text.substr(i, 1));
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        const std::string_view item = text.substr(i, end - i);
        const auto eq = item.find('=');
        if (eq != std::string_view::npos && IsSecretKey(item.substr(0, eq))) {
            // The key is logged as it was sent, not in the decoded form used for the comparison.
            AppendLogSafe(out, item.substr(0, eq));
            out += "=***";
        } else {
            AppendLogSafe(out, item);
        }
        i = end;
    }
}

std::string MaskTarget(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    AppendMaskedTarget(out, text);
    return out;
}

std::string AccessLine(std::string_view remote, std::string_view method, std::string_view target,
                       int status, int responseCode, double milliseconds) {
    char tail[64];
    if (responseCode >= 0)
        std::snprintf(tail, sizeof tail, " %d code=%d %.2fms", status, responseCode, milliseconds);
    else
        std::snprintf(tail, sizeof tail, " %d %.2fms", status, milliseconds);
    std::string line;
    // Only a first guess at the size, with 64 for the tail and spaces; escaping can make the line
    // longer, and the string then grows.
    line.reserve(remote.size() + method.size() + target.size() + 64);
    AppendLogSafe(line, remote);
    line += ' ';
    AppendLogSafe(line, method);
    line += ' ';
    AppendMaskedTarget(line, target);
    line += tail;
    return line;
}

}  // namespace quorvelle::server
