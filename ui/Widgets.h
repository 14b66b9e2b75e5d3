// Builders for the node shapes every scene uses (panels, labels, buttons, toggles, popups), so
// that screens share one look. They only create nodes; behaviour is attached by the caller.
#pragma once

#include <functional>
#include <string>

#include "platform/Node.h"

namespace ui {

// The game's colours.
namespace Palette {
inline constexpr qv::Color Background{36, 52, 94, 255};
inline constexpr qv::Color Card{250, 247, 240, 255};
inline constexpr qv::Color CardLine{214, 206, 190, 255};
inline constexpr qv::Color Dim{10, 14, 30, 170};
inline constexpr qv::Color Primary{255, 166, 43, 255};
inline constexpr qv::Color PrimaryDark{214, 120, 16, 255};
inline constexpr qv::Color Secondary{74, 144, 226, 255};
inline constexpr qv::Color Positive{88, 190, 92, 255};
inline constexpr qv::Color Negative{226, 76, 76, 255};
inline constexpr qv::Color Ink{40, 40, 52, 255};
inline constexpr qv::Color InkSoft{110, 110, 128, 255};
inline constexpr qv::Color OnDark{255, 255, 255, 255};
inline constexpr qv::Color Disabled{170, 170, 180, 255};
}  // namespace Palette

// A rectangle of colour.
qv::Node& Panel(qv::Node& parent, std::string name, qv::Vec2 position, qv::Vec2 size,
                qv::Color color, float cornerRadius = 0);

// A text label.
qv::Node& Label(qv::Node& parent, std::string name, std::string text, qv::Vec2 position,
                qv::Vec2 size, float fontSize, qv::Color color = Palette::Ink,
                qv::TextAlign align = qv::TextAlign::Center);

// A rounded button with a caption; `onClick` may be empty and set later.
qv::Node& Button(qv::Node& parent, std::string name, std::string caption, qv::Vec2 position,
                 qv::Vec2 size, qv::Color color = Palette::Primary,
                 std::function<void()> onClick = {});

// An on/off switch with a caption on its left.
qv::Node& Toggle(qv::Node& parent, std::string name, std::string caption, qv::Vec2 position,
                 bool isOn, std::function<void(bool)> onChanged = {});

// A modal popup: a full-canvas dimmer that swallows touches and a card in its middle. Returns the
// popup's root (inactive); the card is its child named "card".
qv::Node& Popup(qv::Node& parent, std::string name, qv::Vec2 cardSize, std::string title = {});

// The card of a popup built by Popup().
qv::Node& CardOf(qv::Node& popup);

}  // namespace ui
