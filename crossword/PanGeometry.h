// Geometry shared by the letter pan and the line drawer.
//
// Sizes here are in "world units", the unit the pan's reach and the board camera are written in.
// One world unit is 100 canvas units (the canvas is 1080 x 1920), so the canvas is 19.2 world units
// high. The pan lays its ten slots on an ellipse of 172 x 118 pan units; the pan node's scale of 2
// makes that 344 x 236 canvas units, big enough for a finger on the 1080-wide canvas while a
// straight stroke between two slots never passes within reach of a third.
#pragma once

#include <cmath>
#include <numbers>

#include "platform/Math.h"

namespace PanGeometry {

inline constexpr float kWorldUnit = 100;  // canvas units per world unit
inline constexpr float kEllipseX = 172;   // pan units
inline constexpr float kEllipseY = 118;
inline constexpr float kPanScale = 2;  // canvas units per pan unit
inline constexpr int kSlots = 10;

// Slot p's position on the ellipse in the pan's local units: slot 0 at the right end, then
// counter-clockwise.
inline qv::Vec2 SlotLocalPosition(int slot) {
    const double angle = static_cast<double>(slot) / kSlots * 2 * std::numbers::pi;
    return {static_cast<float>(std::cos(angle) * kEllipseX),
            static_cast<float>(std::sin(angle) * kEllipseY)};
}

// Drawing only starts below this canvas height: the lower 40 % of the canvas.
inline constexpr float kDrawLimitY = -1920.0f / 2 + 0.4f * 1920.0f;

}  // namespace PanGeometry
