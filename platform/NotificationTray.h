// NotificationTray: the system's notification area, as the push SDK and the local reminders use
// it. A notification has a title and a plain text (never markup); the player may click it, which
// is its default action (the "tray tap"). Desktop: the freedesktop notification service on the
// session bus. Headless: a recording tray that a scenario taps.
#pragma once

#include <functional>
#include <limits>
#include <string>

namespace qv {

struct TrayNotification {
    std::string title;
    std::string body;
};

class NotificationTray {
  public:
    using Tapped = std::function<void()>;
    using Failed = std::function<void()>;

    virtual ~NotificationTray() = default;

    // Shows `notification`. `tapped` runs on the main thread if the player clicks it; `failed`
    // runs instead (at once or on a later frame) when it could not be shown, for example because
    // no notification service is running. Either may be empty.
    virtual void Show(const TrayNotification& notification, Tapped tapped, Failed failed) = 0;

    // Delivers clicks and answers; called once per frame by the app wiring.
    virtual void Poll() {}
    // How soon an idle loop should call Poll again (a click may come meanwhile); infinity when
    // nothing of ours is shown or on its way.
    virtual double SecondsUntilPoll() const { return std::numeric_limits<double>::infinity(); }
};

}  // namespace qv
