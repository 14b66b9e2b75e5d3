// Small interfaces for the rest of what lies outside the game: the system shell, the device,
// analytics and text measuring. Each has a desktop and a headless implementation. (Quitting is
// Engine::Quit.)
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Math.h"

namespace qv {

class SystemShell {
  public:
    virtual ~SystemShell() = default;
    virtual void OpenURL(std::string_view url) = 0;  // browser, store, mail, phone dialer
};

class DeviceInfo {
  public:
    virtual ~DeviceInfo() = default;
    // An identifier that stays the same for this installation.
    virtual std::string UniqueIdentifier() = 0;
};

using AnalyticsValue = std::variant<bool, int, double, std::string>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void CustomEvent(std::string_view name,
                             const std::vector<std::pair<std::string, AnalyticsValue>>& values) = 0;
    virtual void Flush() = 0;
};

// Measures text the way the renderer will draw it (headless: an estimate).
class TextMeasurer {
  public:
    virtual ~TextMeasurer() = default;
    virtual float Width(std::string_view text, float fontSize, bool bold) const = 0;
};

}  // namespace qv
