// A small random generator with a fixed, documented algorithm (splitmix64), so that the same
// seed gives the same content with every compiler and standard library.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace quorvelle::puzzlegen {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }

    // Uniform in [0, n); n must be positive. Rejection keeps it unbiased.
    std::uint64_t Below(std::uint64_t n) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t x = Next();
        while (x >= limit)
            x = Next();
        return x % n;
    }

    // Uniform in [lo, hi], both inclusive; lo <= hi.
    int Range(int lo, int hi) {
        return lo + static_cast<int>(Below(static_cast<std::uint64_t>(hi - lo) + 1));
    }

    bool Percent(int percent) { return static_cast<int>(Below(100)) < percent; }

    // A value in [0, 1) with 53 random bits; used only for tie-breaking jitter.
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }

    template <class T>
    void Shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            const std::size_t j = static_cast<std::size_t>(Below(i));
            std::swap(items[i - 1], items[j]);
        }
    }

    // Derives an independent seed for a sub-task (a topic, a level) from a parent seed.
    static std::uint64_t Derive(std::uint64_t seed, std::uint64_t salt) {
        Rng mixer(seed ^ (salt * 0xd6e8feb86659fd93ULL));
        mixer.Next();
        return mixer.Next();
    }

  private:
    std::uint64_t state_;
};

}  // namespace quorvelle::puzzlegen
