// Wiring of one run: data folder, stores, backend, engine, single instances, scenes.
#include "app/Application.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "accounts/LocalAccountReset.h"
#include "ads/NetworkAdScreen.h"
#include "app/DamagedFile.h"
#include "app/scenes/Scenes.h"
#include "backend/ServerConstants.h"
#include "platform/DevAdNetworks.h"
#include "platform/DevPurchasing.h"
#include "platform/DevPushMessaging.h"
#include "platform/DevSocialSdk.h"
#include "platform/Log.h"
#include "platform/PictureStore.h"
#include "platform/PlatformExtras.h"
#include "platform/ReminderScheduler.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/desktop/PngJpegCodec.h"
#include "platform/desktop/SqlitePreferences.h"
#include "platform/desktop/SystemdReminderTimers.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/HeadlessVideoPlayer.h"
#include "platform/headless/RecordingNotifications.h"
#include "platform/headless/SwitchableHttpClient.h"
#include "session/PreferenceKeys.h"

#if defined(QUORVELLE_EMBED_SERVER)
#include "server/EmbeddedServer.h"
#else
namespace quorvelle::server {
class EmbeddedServer {};  // a client-only build has no embedded backend
}  // namespace quorvelle::server
#endif

namespace {

std::filesystem::path MakeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorvelle-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

Application::Application(AppOptions options, FrontEnd frontEnd)
    : options_(std::move(options)), frontEnd_(frontEnd) {}

Application::~Application() {
    // The game hears that it quits while everything is there; then the reminders go to the
    // service manager.
    if (engine_) engine_->SendApplicationQuit();
    if (reminders_) reminders_->HandOver();
    engine_.reset();  // scenes and single instances go first; they may still save preferences
    pushRecorder_.reset();
    push_.reset();
    reminderRecorder_.reset();
    reminders_.reset();
    reminderTimers_.reset();
    trayRecorder_.reset();
    if (prefs_) KeepDataFolder();  // removed since the last check
    extras_.reset();
    store_.reset();
    storeUser_.reset();
    mobileAds_.reset();
    videoAds_.reset();
    adFetcher_.reset();
    social_.reset();
    shareRecorder_.reset();
    pictures_.reset();
    images_.reset();
    prefs_.reset();
    // The HTTP client closes its keep-alive connections before the server stops, so the server
    // does not wait for them to time out.
    switchable_.reset();
    curl_.reset();
#if defined(QUORVELLE_EMBED_SERVER)
    if (server_) {
        // The copy made when the folder came back is refreshed with what the run added since.
        std::string why;
        if (dataFolderRemade_ && !server_->KeepDatabaseFile(&why) && !why.empty())
            qv::Log("warning: the server's database could not be kept: " + why);
        server_->Stop();
    }
#endif
    server_.reset();
    if (!tempDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir_, ec);
    }
}

bool Application::Start(std::string* error) {
    qv::SetVerbose(options_.verbose);
    dataDir_ = options_.dataDir;
    if (dataDir_.empty()) {
        if (frontEnd_.headless) {
            // A headless run without --data-dir is a fresh installation, removed afterwards.
            tempDir_ = MakeTempDir();
            dataDir_ = tempDir_;
        } else {
            dataDir_ = DefaultDataDir();
        }
    }
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (dataDir_.empty() || ec) {
        *error = "cannot use the data folder " + dataDir_.string() + ": " + ec.message();
        return false;
    }
    const std::filesystem::path content =
        options_.contentDir.empty() ? DefaultContentDir() : options_.contentDir;

    // The backend: a remote one, or ours on a loopback port with its data in our folder.
    serverBaseUrl_ = options_.serverUrl;
#if defined(QUORVELLE_EMBED_SERVER)
    if (serverBaseUrl_.empty()) {
        quorvelle::server::ServerOptions so;
        so.listen = "127.0.0.1:0";
        so.dataDir = dataDir_;  // the server keeps its files under <data>/server/
        so.puzzlesDir = content / "puzzles";
        so.storeCatalog = content / "store.json";
        // The sample adverts of the content folder are the house ads and the development ad
        // network's adverts.
        if (std::filesystem::is_regular_file(content / "ads" / "ads.json", ec))
            so.adsDir = content / "ads";
        so.appKey = options_.appKey;
        so.accessLog = std::getenv("QUORVELLE_ACCESS_LOG") != nullptr;
        // The game's own backend stands in for the social network, push, store and ad
        // networks; it serves one player, so its defaults (ServerSizing) are small.
        so.devServices = true;
        server_ = std::make_unique<quorvelle::server::EmbeddedServer>(so);
        std::string serverError;
        bool started = server_->Start(&serverError);
        using Failure = quorvelle::server::EmbeddedServer::Failure;
        if (!started && server_->failure() == Failure::DamagedDatabase) {
            // The player's local account cannot be read: it is kept aside for recovery by hand
            // and the game starts on a fresh one, saying so once the home scene is up.
            qv::Log("warning: " + serverError + "; it is kept aside and a new one is made");
            const auto kept = KeepDamagedAside(server_->DatabaseFile(), &serverError);
            if (!kept.empty()) {
                server_ = std::make_unique<quorvelle::server::EmbeddedServer>(so);
                started = server_->Start(&serverError);
                if (started) accountResetKeptAs_ = kept.filename().string();
            }
        }
        if (!started) {
            *error = "cannot start the embedded server: " + serverError;
            return false;
        }
        serverBaseUrl_ = server_->BaseUrl();
    }
#endif
    if (serverBaseUrl_.empty()) qv::Log("no backend: every request will fail");
    com::Quorvelle::Server::ServerConstants::Configure(serverBaseUrl_, options_.appKey);

    std::vector<std::string> credentialKeys;
    for (std::string_view key : PrefKeys::kCredentialKeys)
        credentialKeys.emplace_back(key);
    prefs_ = std::make_unique<qv::SqlitePreferences>(dataDir_, std::move(credentialKeys));
    curl_ = std::make_unique<qv::CurlHttpClient>();
    switchable_ = std::make_unique<qv::SwitchableHttpClient>(*curl_);
    device_ = std::make_unique<qv::FileDeviceInfo>(dataDir_);
    analytics_ = std::make_unique<qv::JsonLinesAnalytics>(dataDir_);
    if (!frontEnd_.shell) desktopShell_ = std::make_unique<qv::DesktopShell>();

    social_ = std::make_unique<qv::DevSocialSdk>(*switchable_, serverBaseUrl_,
                                                 dataDir_ / "social-session.json");
    extras_ = std::make_unique<qv::PlatformExtras>();
    extras_->social = social_.get();
    // Players' pictures: the same codec on the desktop and headless (it draws nothing itself).
    images_ = std::make_unique<qv::PngJpegCodec>();
    pictures_ = std::make_unique<qv::PictureStore>();
    extras_->images = images_.get();
    extras_->pictures = pictures_.get();
    if (!frontEnd_.share) shareRecorder_ = std::make_unique<qv::RecordingShareSheet>();
    extras_->share = frontEnd_.share ? frontEnd_.share : shareRecorder_.get();
    // The coin store: the server's development store, which knows this installation by an id of
    // its own (kept in <data>/store/).
    storeUser_ = std::make_unique<qv::FileDeviceInfo>(dataDir_ / "store");
    store_ = std::make_unique<qv::DevPurchasing>(*switchable_, serverBaseUrl_, *storeUser_);
    extras_->purchasing = store_.get();
    adFetcher_ =
        std::make_unique<qv::DevAdFetcher>(*switchable_, serverBaseUrl_, dataDir_ / "ad-network");
    videoAds_ = std::make_unique<qv::DevVideoAdNetwork>(*adFetcher_);
    mobileAds_ = std::make_unique<qv::DevMobileAdsNetwork>(*adFetcher_);
    if (!frontEnd_.video)
        headlessVideo_ = std::make_unique<qv::HeadlessVideoPlayerFactory>(switchable_.get());
    extras_->videoAds = videoAds_.get();
    extras_->mobileAds = mobileAds_.get();
    extras_->video = frontEnd_.video ? frontEnd_.video : headlessVideo_.get();
    StartNotifications();

    qv::PlatformServices services;
    services.preferences = prefs_.get();
    services.http = switchable_.get();
    services.audio = frontEnd_.audio;
    services.shell = frontEnd_.shell ? frontEnd_.shell : desktopShell_.get();
    services.device = device_.get();
    services.analytics = analytics_.get();
    services.text = frontEnd_.text;
    services.renderer = frontEnd_.renderer;
    services.extras = extras_.get();
    services.contentDir = content;
    services.dataDir = dataDir_;
    services.seed = options_.seed;
    engine_ = std::make_unique<qv::Engine>(services);
    // What belonged to a local account that had to be reset goes before any scene reads it.
    if (!accountResetKeptAs_.empty()) LocalAccountReset::Forget(accountResetKeptAs_);
    // A message that arrives while the app is in the background goes to the tray.
    push_->SetForegroundCheck([engine = engine_.get()] {
        return engine->applicationFocused() && !engine->applicationPaused();
    });

    CreatePersistentObjects(engine_->persistentRoot());
    // The development networks show their adverts on the game's advert screen.
    qv::AdPresenter presenter = [](const qv::AdCreative& creative, qv::AdShowEvents events) {
        if (NetworkAdScreen* screen = NetworkAdScreen::Instance())
            return screen->Present(creative, std::move(events));
        if (events.closed) events.closed(qv::AdEnd::Failed, "no advert screen");
    };
    videoAds_->SetAdPresenter(presenter);
    mobileAds_->SetAdPresenter(presenter);
    RegisterScenes(engine_->scenes());
    engine_->scenes().LoadScene(0);
    return true;
}

void Application::StartNotifications() {
    // The tray and the reminders: the desktop's own, or recording ones (headless runs).
    if (frontEnd_.tray) {
        tray_ = frontEnd_.tray;
        qv::SystemdReminderTimers::Setup timers;
        timers.dataDir = std::filesystem::absolute(dataDir_);
        reminderTimers_ = std::make_unique<qv::SystemdReminderTimers>(timers);
        reminders_ = std::make_unique<qv::ReminderScheduler>(dataDir_ / "reminders.json", tray_,
                                                             reminderTimers_.get());
        extras_->localNotifications = reminders_.get();
    } else {
        trayRecorder_ = std::make_unique<qv::RecordingNotificationTray>();
        tray_ = trayRecorder_.get();
        reminderRecorder_ = std::make_unique<qv::RecordingLocalNotifications>(tray_);
        extras_->localNotifications = reminderRecorder_.get();
    }
    // Push messages from the server's development channel; headless runs record them on their
    // way to the game, and scenarios add their own.
    push_ = std::make_unique<qv::DevPushMessaging>(*switchable_, serverBaseUrl_, tray_,
                                                   dataDir_ / "push-registration.json");
    if (frontEnd_.tray) {
        extras_->push = push_.get();
    } else {
        pushRecorder_ = std::make_unique<qv::RecordingPushMessaging>(push_.get());
        extras_->push = pushRecorder_.get();
    }
}

void Application::Frame(double dt) {
    // Outside services first, so that what they deliver shows in this frame.
    tray_->Poll();
    push_->Update(engine_->time().realtimeSinceStartup());
    if (reminders_) reminders_->Update();
    engine_->RunFrame(dt);
    prefs_->FlushIfDue();
    sinceFolderCheck_ += dt;
    if (sinceFolderCheck_ >= 1.0) {
        sinceFolderCheck_ = 0;
        KeepDataFolder();
    }
}

void Application::KeepDataFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory(dataDir_, ec)) return;
    qv::Log("warning: the data folder " + dataDir_.string() +
            " was removed while the game ran; it is made again");
    std::filesystem::create_directories(dataDir_, ec);
    dataFolderRemade_ = true;
    prefs_->Save();  // writes every value again
    device_->KeepOnDisk();
#if defined(QUORVELLE_EMBED_SERVER)
    std::string why;
    if (server_ && !server_->KeepDatabaseFile(&why) && !why.empty())
        qv::Log("warning: the server's database could not be kept: " + why);
#endif
}

size_t Application::BackgroundRequests() const {
    return push_ && push_->longPollInFlight() ? 1 : 0;
}

void Application::WithdrawAdverts() {
    if (videoAds_) videoAds_->WithdrawAdverts();
    if (mobileAds_) mobileAds_->WithdrawAdverts();
}

double Application::SecondsUntilNextFrame() const {
    double wait = std::min(engine_->SecondsUntilNextFrame(), prefs_->SecondsUntilFlush());
    // The outside services: a click in the tray, a reminder falling due, a push retry.
    wait = std::min(wait, tray_->SecondsUntilPoll());
    if (reminders_) wait = std::min(wait, reminders_->SecondsUntilDue());
    return std::min(wait, push_->SecondsUntilUpdate());
}

bool Application::quitRequested() const {
    return engine_ && engine_->quitRequested();
}
