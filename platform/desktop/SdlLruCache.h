// SdlLruCache: a small least-recently-used cache keyed by a 64-bit hash, for the renderer's text
// blocks, pictures and fonts. A lookup that hits allocates nothing, so a steady frame that draws
// the same labels and pictures makes no allocation. Entries with equal hashes are told apart by the
// caller's `matches` predicate; the cache owns its values and destroys the evicted ones.
//
// A cache whose values are drawn later than they are looked up (the renderer records a frame
// before it draws it) marks frames with BeginFrame(): what the current frame used is then never
// evicted, the cache growing past its capacity for that frame instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace qv::sdl {

// FNV-1a over bytes, chainable: Hash(b, Hash(a)).
inline std::uint64_t HashBytes(std::string_view bytes,
                               std::uint64_t seed = 1469598103934665603ull) {
    std::uint64_t h = seed;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

inline std::uint64_t HashValue(std::uint64_t value, std::uint64_t seed) {
    for (int i = 0; i < 8; ++i) {
        seed ^= (value >> (i * 8)) & 0xFF;
        seed *= 1099511628211ull;
    }
    return seed;
}

template <class Value>
class LruCache {
  public:
    explicit LruCache(std::size_t capacity) : capacity_(capacity ? capacity : 1) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // The value stored under `hash` that `matches` accepts, made the most recent; null if none.
    template <class Matches>
    Value* Find(std::uint64_t hash, Matches&& matches) {
        auto [first, last] = index_.equal_range(hash);
        for (auto it = first; it != last; ++it) {
            if (!matches(it->second->value)) continue;
            entries_.splice(entries_.begin(), entries_, it->second);
            it->second->frame = frame_;
            return &it->second->value;
        }
        return nullptr;
    }

    // Stores `value` as the most recent entry; the least recently used ones beyond the capacity
    // are destroyed.
    Value& Insert(std::uint64_t hash, Value value) {
        entries_.push_front(Entry{hash, frame_, std::move(value)});
        index_.emplace(hash, entries_.begin());
        while (entries_.size() > capacity_ && !InUse(entries_.back()))
            EvictOldest();
        return entries_.front().value;
    }

    // Starts a frame: entries used from now until the next call are kept whatever the capacity.
    void BeginFrame() { ++frame_; }

    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }
    void Clear() {
        index_.clear();
        entries_.clear();
    }

  private:
    struct Entry {
        std::uint64_t hash;
        std::uint64_t frame;  // the last frame that used it
        Value value;
    };
    using Iterator = typename std::list<Entry>::iterator;

    bool InUse(const Entry& e) const { return frame_ != 0 && e.frame == frame_; }

    void EvictOldest() {
        Iterator oldest = std::prev(entries_.end());
        auto [first, last] = index_.equal_range(oldest->hash);
        for (auto it = first; it != last; ++it) {
            if (it->second == oldest) {
                index_.erase(it);
                break;
            }
        }
        entries_.erase(oldest);
    }

    std::size_t capacity_;
    std::uint64_t frame_ = 0;   // 0: frames are not marked, nothing is held
    std::list<Entry> entries_;  // most recent first
    std::unordered_multimap<std::uint64_t, Iterator> index_;
};

}  // namespace qv::sdl
