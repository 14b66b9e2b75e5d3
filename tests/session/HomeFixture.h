// HomeFixture: the real "Home" scene (and the run's persistent objects) on a headless engine,
// against FakeApi, with the development social network over the same fake and a scriptable
// purchase store. A stand-in "library" scene records that it was loaded (or, when asked, the real
// "library" and "InGame" scenes are there). Helpers settle pending requests, find active nodes
// and tap them where a player would.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/DevSocialSdk.h"
#include "platform/Engine.h"
#include "platform/Node.h"
#include "platform/PictureStore.h"
#include "platform/PlatformExtras.h"
#include "platform/desktop/PngJpegCodec.h"
#include "platform/headless/FakePurchasing.h"
#include "platform/headless/HeadlessServices.h"
#include "platform/headless/MemoryPreferences.h"
#include "platform/headless/RecordingNotifications.h"
#include "tests/support/FakeApi.h"
#include "tests/support/TestEngine.h"

namespace qvtest {

inline constexpr const char* kFakeServer = "http://backend.test";

class HomeFixture : public ::testing::Test {
  protected:
    HomeFixture();
    // With a data folder, so that what the game keeps on disk (pictures) is kept there; with
    // `realScenes` the real "library" and "InGame" scenes instead of the stand-in library.
    explicit HomeFixture(const std::filesystem::path& dataDir, bool realScenes = false);
    ~HomeFixture() override;

    // Loads "Home" (build index 1) now.
    void LoadHome();
    // Runs frames until no request is pending, then a few more.
    void Settle(int extraFrames = 3);
    // The single node named `path` ("A/B" for a B below an A) that is active in the hierarchy,
    // or null.
    qv::Node* Active(const std::string& path) const;
    bool IsActive(const std::string& path) const { return Active(path) != nullptr; }
    // Taps the active control `path` as the pointer would; fails the test when it is missing or
    // covered.
    void Tap(const std::string& path);
    std::string Text(const std::string& path) const;
    const std::string& scene() { return t.engine().scenes().activeSceneName(); }
    // Answers the login calls of a guest whose record has `coins`.
    void AnswerGuest(int coins = 1000, int highest = 0);
    // A guest (user 7, token "tok7") who signed in earlier in this run: Home opens on the home
    // screen. Call LoadHome() next.
    void SignedInGuest(int coins = 1000);
    // Answers the social network's sign-in and reads (any name; first name "Asha") and serves
    // `picture` as the player's picture.
    void AnswerSocial(const std::string& picture);
    static std::string PngBytes();  // a small PNG picture

    FakeApi api;
    qv::DevSocialSdk social{api, kFakeServer};
    qv::PngJpegCodec codec;
    qv::PictureStore pictures;
    qv::RecordingShareSheet share;
    qv::FakePurchasing store;  // the purchase store: nothing for sale unless a test adds it
    // Push messages (a fake: events come only from a test), the tray and the local reminders.
    qv::RecordingNotificationTray tray;
    qv::RecordingPushMessaging push;
    qv::RecordingLocalNotifications reminders{&tray};
    qv::PlatformExtras extras;
    TestEngine t{&api, 1, &extras};
    int libraryLoads = 0;
};

}  // namespace qvtest
