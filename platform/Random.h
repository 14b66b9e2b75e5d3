// Random numbers: the engine's generator (seeded once per run; `--seed` fixes it) and
// a seeded generator for sequences that must repeat.
#pragma once

#include <cstdint>
#include <random>

namespace qv {

class Random {
  public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}

    // Uniform integer in [min, max); min when the range is empty.
    int Range(int min, int max) {
        if (max <= min) return min;
        const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        // Rejection sampling keeps the draw uniform and the same on every platform.
        const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
        std::uint64_t draw;
        do
            draw = engine_();
        while (draw >= limit);
        return static_cast<int>(min + static_cast<std::int64_t>(draw % span));
    }

    // Uniform in [0, 1).
    double Value() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }

  private:
    std::mt19937_64 engine_;
};

}  // namespace qv
