// Small value types shared by the engine and the game: points, colours, rectangles.
#pragma once

#include <cmath>
#include <cstdint>

namespace qv {

struct Vec2 {
    float x = 0;
    float y = 0;

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
};

inline float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

// Colour with alpha, 0..255 per channel.
struct Color {
    std::uint8_t r = 255;
    std::uint8_t g = 255;
    std::uint8_t b = 255;
    std::uint8_t a = 255;

    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(std::uint8_t alpha) const { return {r, g, b, alpha}; }

    static constexpr Color White() { return {255, 255, 255, 255}; }
    static constexpr Color Black() { return {0, 0, 0, 255}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle by centre and size.
struct Rect {
    Vec2 center;
    Vec2 size;

    bool Contains(Vec2 p) const {
        return std::fabs(p.x - center.x) <= size.x * 0.5f &&
               std::fabs(p.y - center.y) <= size.y * 0.5f;
    }
};

}  // namespace qv
