// Application: everything one run of the game owns, wired together. It opens the data folder and
// the preferences store, starts the embedded backend (unless a server URL was given), creates the
// engine with the platform services, the process-wide single instances and the scenes, and loads
// the splash. The desktop game and the scenario runner differ only in the front end they pass:
// audio, text measuring and the renderer.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/AppOptions.h"
#include "platform/Engine.h"

namespace qv {
class AudioPlayer;
class HttpClient;
class SqlitePreferences;
class SwitchableHttpClient;
class TextMeasurer;
class Renderer;
class FileDeviceInfo;
class JsonLinesAnalytics;
class DesktopShell;
class DevSocialSdk;
class DevPurchasing;
class PlatformExtras;
class ImageCodec;
class PictureStore;
class ShareSheet;
class RecordingShareSheet;
class DevAdFetcher;
class DevVideoAdNetwork;
class DevMobileAdsNetwork;
class VideoPlayerFactory;
class NotificationTray;
class DevPushMessaging;
class RecordingPushMessaging;
class RecordingNotificationTray;
class RecordingLocalNotifications;
class ReminderScheduler;
class SystemdReminderTimers;
}  // namespace qv
namespace quorvelle::server {
class EmbeddedServer;
}

class Application {
  public:
    struct FrontEnd {
        qv::AudioPlayer* audio = nullptr;
        qv::TextMeasurer* text = nullptr;
        qv::Renderer* renderer = nullptr;
        qv::SystemShell* shell = nullptr;  // null: the desktop opener
        bool headless = false;  // without --data-dir: a fresh temporary folder, removed at exit
        qv::ShareSheet* share = nullptr;  // null: a recording share sheet (see shareRecorder())
        qv::VideoPlayerFactory* video = nullptr;  // null: videos on the virtual clock
        // The system's notification tray; with one, reminders are the desktop's (kept in the
        // data folder, handed to the user's systemd at quit). Null: a recording tray and
        // recorded reminders, and push messages recorded on their way to the game.
        qv::NotificationTray* tray = nullptr;
    };

    Application(AppOptions options, FrontEnd frontEnd);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Prepares the run and loads the splash scene; false with a reason when it cannot start.
    bool Start(std::string* error);

    // One frame of `dt` seconds; the preferences are flushed on their schedule, and about once a
    // second of frames the data folder is checked (see KeepDataFolder).
    void Frame(double dt);
    // Real seconds until the next frame is needed: the engine's next wake-up, or the
    // preferences' next save (infinity: only input, a window event or an answer can change
    // anything).
    double SecondsUntilNextFrame() const;
    bool quitRequested() const;

    qv::Engine& engine() { return *engine_; }
    qv::SwitchableHttpClient& http() { return *switchable_; }
    qv::SqlitePreferences& preferences() { return *prefs_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    const std::string& serverBaseUrl() const { return serverBaseUrl_; }
    const AppOptions& options() const { return options_; }
    // Players' pictures the renderer shows (valid after Start).
    qv::PictureStore& pictures() { return *pictures_; }
    // What the game shared when the front end gave no share sheet (headless runs), else null.
    const qv::RecordingShareSheet* shareRecorder() const { return shareRecorder_.get(); }
    // The development ad networks drop the adverts they hold and ask again (their settings on
    // the server changed).
    void WithdrawAdverts();
    // Headless runs (no tray given): what push messages, the tray and the reminders recorded;
    // null otherwise.
    qv::RecordingPushMessaging* pushRecorder() { return pushRecorder_.get(); }
    qv::RecordingNotificationTray* trayRecorder() { return trayRecorder_.get(); }
    qv::RecordingLocalNotifications* reminderRecorder() { return reminderRecorder_.get(); }
    // Requests in flight that nothing waits for: the push channel's long poll.
    size_t BackgroundRequests() const;

  private:
    // The data folder removed while the game runs (from a file manager, say) is made again at
    // once, with the preferences, the device's identifier and a copy of the embedded server's
    // database, so that nothing of the player's progress is lost with it.
    void KeepDataFolder();

    void StartNotifications();

    AppOptions options_;
    FrontEnd frontEnd_;
    std::filesystem::path dataDir_;
    std::filesystem::path tempDir_;  // removed at exit (sim without --data-dir)
    std::string serverBaseUrl_;
    std::string accountResetKeptAs_;  // the damaged database's new name, when one was replaced
    double sinceFolderCheck_ = 0;     // seconds of frames since the data folder was checked
    bool dataFolderRemade_ = false;   // the data folder was removed and made again this run
    std::unique_ptr<quorvelle::server::EmbeddedServer> server_;
    std::unique_ptr<qv::SqlitePreferences> prefs_;
    std::unique_ptr<qv::HttpClient> curl_;
    std::unique_ptr<qv::SwitchableHttpClient> switchable_;
    std::unique_ptr<qv::FileDeviceInfo> device_;
    std::unique_ptr<qv::JsonLinesAnalytics> analytics_;
    std::unique_ptr<qv::DesktopShell> desktopShell_;
    std::unique_ptr<qv::DevSocialSdk> social_;  // the social network's stand-in
    std::unique_ptr<qv::ImageCodec> images_;
    std::unique_ptr<qv::PictureStore> pictures_;
    std::unique_ptr<qv::RecordingShareSheet> shareRecorder_;
    // The purchase store's stand-in, and this installation as the store knows it.
    std::unique_ptr<qv::FileDeviceInfo> storeUser_;
    std::unique_ptr<qv::DevPurchasing> store_;
    std::unique_ptr<qv::PlatformExtras> extras_;  // the SDK stand-ins handed to the engine
    // Advertising: the development ad networks, the headless video player, the picture codec.
    std::unique_ptr<qv::DevAdFetcher> adFetcher_;
    std::unique_ptr<qv::DevVideoAdNetwork> videoAds_;
    std::unique_ptr<qv::DevMobileAdsNetwork> mobileAds_;
    std::unique_ptr<qv::VideoPlayerFactory> headlessVideo_;
    // Push messages, the notification tray and the local reminders (see FrontEnd::tray).
    qv::NotificationTray* tray_ = nullptr;
    std::unique_ptr<qv::RecordingNotificationTray> trayRecorder_;
    std::unique_ptr<qv::SystemdReminderTimers> reminderTimers_;
    std::unique_ptr<qv::ReminderScheduler> reminders_;
    std::unique_ptr<qv::RecordingLocalNotifications> reminderRecorder_;
    std::unique_ptr<qv::DevPushMessaging> push_;
    std::unique_ptr<qv::RecordingPushMessaging> pushRecorder_;
    std::unique_ptr<qv::Engine> engine_;
};
