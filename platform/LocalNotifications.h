// LocalNotifications: what the game expects of the device's local-notification scheduler. The
// game schedules repeating reminders by id (a later one with the same id replaces the earlier)
// and clears them all; the scheduler shows each one in the notification tray when it falls due,
// whether or not the game is running. An action the player chose on a notification is reported
// to the action handler on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

struct NotificationAction {
    std::string identifier;
    std::string title;
};

struct RepeatingNotification {
    int id = 0;
    std::int64_t delayMs = 0;     // until it is first shown
    std::int64_t intervalMs = 0;  // then again after every interval
    std::string title;
    std::string message;
    std::array<std::uint8_t, 4> bgColor{};  // red, green, blue, alpha
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string bigIcon;    // empty: none
    std::string soundName;  // empty: the default sound
    std::string channel = "default";
    std::vector<NotificationAction> actions;
};

class LocalNotifications {
  public:
    using ActionHandler = std::function<void(const std::string& identifier)>;

    virtual ~LocalNotifications() = default;

    virtual void ClearAll() = 0;
    virtual void SendRepeatingNotification(const RepeatingNotification& notification) = 0;
    // The default action (a click on the notification itself) is reported as "default".
    virtual void SetActionHandler(ActionHandler handler) = 0;
};

}  // namespace qv
