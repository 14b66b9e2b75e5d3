// FreedesktopNotifications: the notification tray of the desktop build, the freedesktop.org
// notification service (org.freedesktop.Notifications) on the user's session bus, reached with
// sd-bus. Show sends Notify with a default action; a click on the notification (the service's
// ActionInvoked signal for one of our notifications) is the tray tap. Everything is asynchronous:
// Poll, once per frame, reads the bus without waiting. The bus is opened at the first Show; a
// session without a bus, or without a notification service, makes Show fail (logged once).
//
// A notification's texts come from outside (push messages): the title is sent as plain text and
// the body escaped as markup where the service reads markup, so no text becomes markup.
//
// Main thread only. The sd-bus types stay in the .cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NotificationTray.h"

struct sd_bus;
struct sd_bus_slot;
struct sd_bus_message;

namespace qv {

class FreedesktopNotifications final : public NotificationTray {
  public:
    explicit FreedesktopNotifications(std::string appName = "Quorvelle");
    ~FreedesktopNotifications() override;
    FreedesktopNotifications(const FreedesktopNotifications&) = delete;
    FreedesktopNotifications& operator=(const FreedesktopNotifications&) = delete;

    void Show(const TrayNotification& notification, Tapped tapped, Failed failed) override;
    void Poll() override;
    // The bus is read a few times a second while a notification of ours may still be clicked.
    double SecondsUntilPoll() const override;

    // Runs after every tray tap (the desktop raises its window).
    void SetActivated(std::function<void()> activated) { activated_ = std::move(activated); }
    // Waits at most `seconds` until every notification shown so far has been answered by the
    // service; true when they all were (the reminder process, which exits afterwards).
    bool Flush(double seconds);

    // `text` with &, <, >, ' and " written as entities.
    static std::string EscapeMarkup(std::string_view text);
    // One line of plain text: control characters become spaces.
    static std::string PlainLine(std::string_view text);

  private:
    struct Call;  // a method call waiting for its answer
    struct Waiting {
        TrayNotification notification;
        Tapped tapped;
        Failed failed;
    };

    bool Connect();
    void Disconnect(const std::string& why, bool tell);
    void AskCapabilities();
    void Send(Waiting waiting);
    void FailAll(const std::string& why);
    struct Callbacks;  // the bus's callbacks (in the .cpp, with the sd-bus types)
    void Answered(Call& call, sd_bus_message* reply);
    void Signal(sd_bus_message* m);

    std::string appName_;
    sd_bus* bus_ = nullptr;
    std::vector<sd_bus_slot*> matches_;
    std::list<std::unique_ptr<Call>> calls_;
    enum class Service { Unknown, Asking, Ready } service_ = Service::Unknown;
    bool markup_ = false;                    // the service reads bodies as markup
    std::vector<Waiting> beforeReady_;       // notifications waiting for the capabilities
    std::map<std::uint32_t, Tapped> shown_;  // our notifications by the service's id
    std::string serviceOwner_;               // the service's unique name on the bus
    std::function<void()> activated_;
    bool complained_ = false;
};

}  // namespace qv
