// Adverts: the choice rule, the house players' downloads and failures, the free coins paid
// through the backend, the advertise-with-us links, the MP4 outline of the headless player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdFlow.h"
#include "ads/AdmobDemo.h"
#include "ads/AdsPost.h"
#include "ads/AfterLevelAds.h"
#include "ads/CustomAdImagesManager.h"
#include "ads/CustomAdsController.h"
#include "ads/CustomAdsManager.h"
#include "ads/GameData.h"
#include "ads/HandleVideoObject.h"
#include "ads/HouseAdFiles.h"
#include "ads/PlayRewardAds.h"
#include "ads/RewardedAdsPlacement.h"
#include "coins/AdTimer.h"
#include "platform/DevAdFetcher.h"
#include "platform/Mp4Info.h"
#include "platform/desktop/PngJpegCodec.h"
#include "platform/headless/FakeAdNetworks.h"
#include "platform/headless/HeadlessVideoPlayer.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"

namespace qvtest {
namespace {

using AdFlow::Source;

// Choose takes the number of house adverts, the type of the advert and a roll. With a count of 0
// the roll decides: 0 to 9 give the mobile network and 10 gives the video network, so ten of
// eleven values go to the first. With house adverts present the type decides instead, even when
// the roll is 10.
TEST(AdChoice, NoHouseAdsPickTheNetworksTenToOneAndHouseAdsPlayByType) {
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(AdFlow::Choose(0, 0, r), Source::MobileAdsNetwork) << r;
    EXPECT_EQ(AdFlow::Choose(0, 0, 10), Source::VideoAdNetwork);
    EXPECT_EQ(AdFlow::Choose(1, 1, 10), Source::HouseImage);
    // Type 1 is the image, and these values, 0 and 7 included, all play as video, so an unexpected
    // type still gets an advert rather than none.
    for (int type : {0, 2, 3, 7})
        EXPECT_EQ(AdFlow::Choose(3, type, 0), Source::HouseVideo) << type;
}

// This check stands between addresses that arrive from a backend and the device's browser or
// downloader. Both http and https pass, with or without a port.
TEST(AdChoice, OnlyWebAddressesAreFollowed) {
    EXPECT_TRUE(AdFlow::IsWebUrl("https://example.org/x"));
    EXPECT_TRUE(AdFlow::IsWebUrl("http://127.0.0.1:8080/ads/a.png"));
    // The refused list mixes an empty string, other schemes, a plain path and a near miss: the
    // HTTPS entry lacks its colon, so starting with the right letters is not enough.
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b",
                            "HTTPS//example.org", "/home/user/video.mp4"})
        EXPECT_FALSE(AdFlow::IsWebUrl(bad)) << bad;
}

// A mail link's subject needs %20 for a space, because a plus sign there may be shown literally by
// the mail program.
TEST(AdsPostLinks, TheSubjectIsEscapedWithSpacesAsPercentTwenty) {
    EXPECT_EQ(AdsPost::MyEscapeURL("Request for an Advertisement"),
              "Request%20for%20an%20Advertisement");
    // The plus and the ampersand must be escaped as well: a bare & would end the subject and begin
    // another parameter of the link.
    EXPECT_EQ(AdsPost::MyEscapeURL("a+b&c"), "a%2Bb%26c");
    EXPECT_EQ(AdsPost::MailUrl("ads@example.org"),
              "mailto:ads@example.org?subject=Request%20for%20an%20Advertisement&body=");
    EXPECT_EQ(AdsPost::DialerUrl("5550100100"), "tel://5550100100");
}

// Reads the whole file as bytes; binary mode keeps line-ending translation from altering media
// data. A file that can't be opened gives an empty string rather than an error, so a wrong content
// path shows up only where a test checks the result.
std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Mp4Outline, ASampleAdvertIsReadAndBrokenFilesAreRefused) {
    const std::string clip =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-speedread.mp4");
    // Stops here if the sample could not be read, since the broken variants below are all cut from
    // this clip.
    ASSERT_FALSE(clip.empty());
    // The second argument, which receives the reason for a refusal, may be null when the caller
    // doesn't want it.
    const auto outline = qv::ReadMp4Outline(clip, nullptr);
    ASSERT_TRUE(outline.has_value());
    EXPECT_NEAR(outline->durationSeconds, 6.0, 0.1);
    std::string why;
    // The broken inputs are a clip cut after 64 bytes, one cut in half, nothing at all, plain
    // text, and a clip without its first 8 bytes. An MP4 box starts with a four-byte size and a
    // four-byte type, so the last one makes the reader begin inside the first box's contents.
    for (const std::string& bad :
         {clip.substr(0, 64), clip.substr(0, clip.size() / 2), std::string(),
          std::string("not a video at all"), clip.substr(8)}) {
        EXPECT_FALSE(qv::ReadMp4Outline(bad, &why).has_value()) << bad.size();
        EXPECT_FALSE(why.empty());
    }
}

// The Home scene with headless ad networks, videos on the virtual clock and the picture codec.
class AdsTest : public HomeFixture {
  protected:
    // The extras hold plain pointers to the fakes, which are members of this fixture so that they
    // outlive each scene the test loads. They are filled in here, before OpenHome loads the first
    // scene.
    AdsTest() {
        extras.videoAds = &videoAds;
        extras.mobileAds = &mobileAds;
        extras.video = &videos;
        extras.images = &codec;
    }

    // Brings up Home as a stored guest. After loading settles, another 0.6 seconds of virtual time
    // lets delayed start-up work run, and a success popup that may have appeared is closed so that
    // it doesn't cover the panels under test.
    void OpenHome() {
        AnswerGuest();
        Prefs::Set(PrefKeys::guestUser, "Guest");
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
        t.Seconds(0.6);
        if (IsActive("WatchAdsSuccessful")) Tap("OnOkayBtnClick");
    }
    // Looks the component up on each call and dereferences it without a check, so the scene must
    // be loaded first. The same holds for Images below.
    CustomAdsManager& Videos() {
        return *t.engine().Find("CustomAdVideoManager")->GetComponent<CustomAdsManager>();
    }
    CustomAdImagesManager& Images() {
        return *t.engine().Find("CustomAdImageManager")->GetComponent<CustomAdImagesManager>();
    }
    // Counts the requests for exactly this address in the fake backend's log. The tests compare
    // the count before and after a second showing to tell a download from a replay out of the data
    // folder.
    size_t Downloads(const std::string& url) const {
        return static_cast<size_t>(std::count(api.urls.begin(), api.urls.end(), url));
    }

    qv::FakeVideoAdNetwork videoAds;
    qv::FakeMobileAdsNetwork mobileAds;
    qv::HeadlessVideoPlayerFactory videos{&api};
    qv::PngJpegCodec codec;
};

// The same tap is made twice, first with the credit refused and then with it accepted. Only the
// second may hide the button, clear IsButtonActive and report ad.played, so a player whose coins
// were refused can try again at once.
TEST_F(AdsTest, FreeCoinsAreShownAndTheButtonRestsOnlyOnceTheServerCredited) {
    OpenHome();
    ASSERT_TRUE(IsActive("rewardAds"));
    // An empty house list leads the choice to the fake networks, and the test then reaches
    // coin.update whichever of them the roll picks.
    api.Answer("customAd.get", FakeApi::Ok(R"({"custom_ad_list":[]})"));
    api.Answer("coin.update", FakeApi::Fail(230));
    Tap("rewardAds");
    Settle();
    ASSERT_TRUE(IsActive("AdRewardPanel"));
    EXPECT_EQ(Text("titleText"), "No coins this time");
    EXPECT_EQ(Text("_coinText"), "");
    EXPECT_TRUE(IsActive("rewardAds"));  // refused: no rest
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 1);
    EXPECT_TRUE(api.Calls("ad.played").empty());
    t.Back();  // the panel answers the back key itself
    EXPECT_FALSE(IsActive("AdRewardPanel"));
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);

    api.Answer("coin.update", FakeApi::Ok(R"({"total_coin":1275})"));
    Tap("rewardAds");
    Settle();
    ASSERT_TRUE(IsActive("AdRewardPanel"));
    // The panel shows the 25 coins that were paid, not the new total of 1275 from the answer.
    EXPECT_EQ(Text("_coinText"), "25");
    EXPECT_FALSE(IsActive("rewardAds"));
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 0);
    EXPECT_EQ(api.Calls("ad.played").size(), 1u);
    // The log covers the whole test, the refused attempt included, so the last entry is the one to
    // inspect.
    const auto updates = api.Calls("coin.update");
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(FakeApi::Param(updates.back(), "type"), "2");
    EXPECT_EQ(FakeApi::Param(updates.back(), "coin"), "25");
}

TEST_F(AdsTest, ABrokenHouseVideoIsDeletedWithItsEntryAndEndsInTheNoVideoPopup) {
    OpenHome();
    const std::string url = "http://backend.test/ads/clip.mp4";
    // The download itself succeeds; the failure comes only when the player tries to read the
    // bytes. That is the path that has to remove a file already written.
    api.files[url] = "not a video";
    // The mark is set beforehand so that the final check proves the failure path clears it.
    Prefs::Set(PrefKeys::DontDisable, 1);
    Videos().CheckPlay(9, url);
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(IsActive("NoAdsPopUp"));
    EXPECT_FALSE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    // File and list entry must go together, or a later showing of advert 9 would find the broken
    // copy again.
    EXPECT_FALSE(HouseAdFiles::Exists(HouseAdFiles::VideoPath(9)));
    EXPECT_FALSE(HouseAdFiles::IsSaved(9));
    EXPECT_EQ(Prefs::Get(PrefKeys::DontDisable), 0);
}

TEST_F(AdsTest, AVideoIsDownloadedOnceAndAFileListedButMissingIsFetchedAgain) {
    OpenHome();
    const std::string url = "http://backend.test/ads/speed.mp4";
    api.files[url] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-speedread.mp4");
    Videos().CheckPlay(2, url);
    Settle();
    t.Seconds(0.5);
    ASSERT_TRUE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_TRUE(HouseAdFiles::IsSaved(2));
    EXPECT_EQ(Downloads(url), 1u);
    // Ends the showing so that the next CheckPlay starts afresh, and the active backImage seen
    // later belongs to the new one.
    Videos().Skip();
    Videos().CheckPlay(2, url);
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_EQ(Downloads(url), 1u);  // from the data folder
    Videos().Skip();
    // Only the file is deleted here, while the entry for advert 2 stays in the list. The count
    // going from 1 to 2 shows that the entry alone is not taken as proof of a stored video.
    HouseAdFiles::Remove(HouseAdFiles::VideoPath(2));
    Videos().CheckPlay(2, url);
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_EQ(Downloads(url), 2u);
    Videos().Skip();
    // Advert 3 has no stored copy, so its address would have to be fetched; as it is not a web
    // address, the player gets the no-video popup.
    Videos().CheckPlay(3, "file:///etc/passwd");
    Settle();
    EXPECT_TRUE(IsActive("NoAdsPopUp"));
}

TEST_F(AdsTest, AnImageAdIsStoredOnceAndItsLinkOpensOnlyWhenItIsAWebAddress) {
    OpenHome();
    const std::string url = "http://backend.test/ads/card.jpg";
    api.files[url] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-puzzlemonth.jpg");
    // The arguments are the advert's id, the picture's address and the link to open on a tap. The
    // picture is valid here, so only the link is at stake.
    Images().ShowImageAd(5, url, "file:///etc/passwd");
    Settle();
    t.Seconds(1.2);
    ASSERT_TRUE(IsActive("imageAdPanel"));
    EXPECT_TRUE(HouseAdFiles::Exists(HouseAdFiles::ImagePath(5)));
    Tap("imageAdPanel/OpenUrl");
    EXPECT_TRUE(t.shell.urls.empty());
    Tap("imageAdPanel/Exit");
    Settle();
    EXPECT_TRUE(IsActive("AdRewardPanel"));  // a free-coins image ad pays once closed
    Tap("DisablePanel");
    Images().ShowImageAd(5, url, "https://example.org/monthly");
    Settle();
    ASSERT_TRUE(IsActive("imageAdPanel"));
    EXPECT_EQ(Downloads(url), 1u);  // from the data folder
    Tap("imageAdPanel/OpenUrl");
    // The opened link is reported after a two-second delay, so the clock has to pass that point
    // before the calls are collected below.
    t.Seconds(2.2);
    ASSERT_EQ(t.shell.urls.size(), 1u);
    EXPECT_EQ(t.shell.urls[0], "https://example.org/monthly");
    // Each showing is reported (1), and the opened link two seconds later (2); the link that
    // was no web address opened nothing and was not counted.
    std::vector<std::string> types;
    for (const std::string& call : api.Calls("customAdd.update"))
        types.push_back(FakeApi::Param(call, "type"));
    EXPECT_EQ(types, (std::vector<std::string>{"1", "1", "2"}));
}

// Runs one row per outcome in a single Home scene. Each row says whether coins are requested and
// whether the no-video popup appears; closing a mobile advert early gives neither.
TEST_F(AdsTest, WhatEachNetworkOutcomePays) {
    OpenHome();
    api.Answer("coin.update", FakeApi::Ok(R"({"total_coin":1275})"));
    struct Case {
        const char* name;
        std::function<void()> play;
        bool paid;
        bool noVideo;
    };
    using Outcome = qv::FakeMobileAdsNetwork::Outcome;
    // Returns a closure instead of acting at once: the table is built before any row runs, so
    // setting the fake here would leave just the last row's values. Result and readiness are
    // captured by value and applied when the row plays.
    auto video = [this](qv::ShowResult result, bool ready = true) {
        return [this, result, ready] {
            videoAds.nextResult = result;
            videoAds.ready = ready;
            PlayRewardAds::playRewardAds()->PlayAds();
        };
    };
    auto mobile = [this](Outcome outcome) {
        return [this, outcome] {
            mobileAds.nextOutcome = outcome;
            AdmobDemo::Instance()->ShowAds();
        };
    };
    const Case cases[] = {
        {"video finished", video(qv::ShowResult::Finished), true, false},
        {"video skipped pays as finished", video(qv::ShowResult::Skipped), true, false},
        {"video failed", video(qv::ShowResult::Failed), false, true},
        {"video not ready", video(qv::ShowResult::Finished, false), false, true},
        {"mobile rewarded", mobile(Outcome::Rewarded), true, false},
        {"mobile closed early", mobile(Outcome::ClosedEarly), false, false},
        {"mobile failed to show", mobile(Outcome::FailedToShow), false, true},
        {"after-level video",
         [this] {
             // Marks the video as one shown after a level. It finishes normally, yet the row
             // expects neither payment nor popup.
             GameManager::Main().adsAfterTwoLevels = true;
             videoAds.nextResult = qv::ShowResult::Finished;
             videoAds.ready = true;
             PlayRewardAds::playRewardAds()->PlayAdsAfterLevel();
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::Main().adsForHints = false;
        // Calls pile up over the rows, so each row compares the count with its own starting point.
        const size_t before = api.Calls("coin.update").size();
        c.play();
        Settle();
        EXPECT_EQ(api.Calls("coin.update").size() - before, c.paid ? 1u : 0u);
        EXPECT_EQ(IsActive("AdRewardPanel"), c.paid);
        EXPECT_EQ(IsActive("NoAdsPopUp"), c.noVideo);
        // Closes what this row opened; a panel left active would make the next row's checks pass
        // or fail for the wrong reason.
        if (IsActive("AdRewardPanel")) Tap("DisablePanel");
        if (IsActive("NoAdsPopUp")) Tap("NoAdsPopUp/Exit");
        GameManager::Main().adsAfterTwoLevels = false;
    }
    // The mobile network's request is the one the game describes.
    ASSERT_FALSE(mobileAds.requests.empty());
    const qv::AdRequest& request = mobileAds.requests.front();
    EXPECT_EQ(request.testDevices, (std::vector<std::string>{"SIMULATOR", "test-device-0001"}));
    ASSERT_TRUE(request.birthday.has_value());
    EXPECT_EQ(request.birthday->year, 1985);
    // Comparing with an optional that holds false separates a flag explicitly set to false from
    // one left unset.
    EXPECT_EQ(request.childDirected, std::optional<bool>(false));
}

TEST_F(AdsTest, TheSmallComponentsDoWhatTheySay) {
    OpenHome();
    // The stored advert list round-trips; an unreadable one reads as empty.
    GameData::SaveAds({{7, "Lexi Cards"}, {9, "Tidy"}});
    const auto ads = GameData::LoadAdList();
    ASSERT_EQ(ads.size(), 2u);
    EXPECT_EQ(ads[1].uniqueId, 9);
    EXPECT_EQ(ads[1].adName, "Tidy");
    // Overwrites the good list saved above, so an empty result can't come from missing data.
    Prefs::Set(PrefKeys::adsList, "{not json");
    EXPECT_TRUE(GameData::LoadAdList().empty());

    // The kept video icon comes back after the rest.
    qv::Node& holder = t.engine().persistentRoot().Add("HandleVideoObject");
    qv::Node& icon = holder.Add("adIcon");
    icon.SetActive(false);
    auto& handle = holder.AddComponent<HandleVideoObject>();
    // The icon must be assigned before SetVideoAd, which starts the rest for it.
    handle.adIcon = &icon;
    handle.SetVideoAd();
    // The rest lasts 900 seconds: at 899 the icon is still hidden, and at 901 it is back.
    t.Seconds(899);
    EXPECT_FALSE(icon.activeSelf());
    t.Seconds(2);
    EXPECT_TRUE(icon.activeSelf());
    handle.DisableVideoAd();
    EXPECT_FALSE(icon.activeSelf());

    // The intro video keeps a name of its own and plays.
    const std::string url = "http://backend.test/intro.mp4";
    api.files[url] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-wordgarden.mp4");
    qv::Node& intro = t.engine().sceneRoot().Add("CustomAdsController");
    auto& controller = intro.AddComponent<CustomAdsController>();
    // The address is set before any frame runs, so the controller has it by the time its loading
    // starts.
    controller.url = url;
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(HouseAdFiles::Exists(t.engine().dataDir() / "intro-video.mp4"));
    // Advert 1's path must stay free, otherwise the intro could later be played in place of that
    // advert.
    EXPECT_FALSE(HouseAdFiles::Exists(HouseAdFiles::VideoPath(1)));
    ASSERT_NE(controller.videoPlayer(), nullptr);
    EXPECT_TRUE(controller.videoPlayer()->isPlaying());

    // The placement waits until the network is ready, then shows once.
    videoAds.ready = false;
    auto& placement = t.engine().sceneRoot().Add("placement").AddComponent<RewardedAdsPlacement>();
    // Asked while the network is not ready, the placement keeps the request over the following
    // frames. Once ready turns true it is shown, and the single entry after two frames proves it
    // isn't repeated.
    placement.ShowAd();
    t.Frames(3);
    EXPECT_TRUE(videoAds.shown.empty());
    videoAds.ready = true;
    t.Frames(2);
    EXPECT_EQ(videoAds.shown, std::vector<std::string>{"rewardedVideo"});
}

// A video player whose file never becomes ready.
class StuckPlayer final : public qv::VideoPlayer {
  public:
    void SetUrl(std::string u) override { url_ = std::move(u); }
    const std::string& url() const override { return url_; }
    void Prepare() override {}
    // Prepare does nothing and this stays false, so code that polls for readiness sees a load that
    // neither succeeds nor reports an error.
    bool isPrepared() const override { return false; }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    bool isPlaying() const override { return false; }
    void SetPlaybackSpeed(double) override {}
    double playbackSpeed() const override { return 1; }
    void EnableAudioTrack(int, bool) override {}
    double time() const override { return 0; }
    double length() const override { return 0; }
    void Update(double) override {}

  private:
    std::string url_;
};

// Hands the caller a new stuck player, which it owns, on each request.
class StuckPlayers final : public qv::VideoPlayerFactory {
  public:
    std::unique_ptr<qv::VideoPlayer> CreatePlayer() override {
        return std::make_unique<StuckPlayer>();
    }
};

TEST_F(AdsTest, AVideoThatIsNeverReadyIsDroppedInsteadOfWaitingForEver) {
    StuckPlayers stuck;
    // Replaces the fixture's usual factory before OpenHome, so the scene's video manager gets its
    // player from this one.
    extras.video = &stuck;
    OpenHome();
    const std::string url = "http://backend.test/ads/speed.mp4";
    api.files[url] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-speedread.mp4");
    Videos().CheckPlay(2, url);
    // Waits for the finished download first, so that what follows tests the wait for the player
    // and not a slow fetch.
    ASSERT_TRUE(t.RunUntil([] { return HouseAdFiles::Exists(HouseAdFiles::VideoPath(2)); }));
    t.Frames(2);
    EXPECT_TRUE(IsActive("LoadingPanel"));
    // Passes the manager's own limit by half a second, so the test follows along if that constant
    // changes. The clip is a valid one, and it is still removed with its entry because it did not
    // become ready.
    t.Seconds(CustomAdsManager::kPrepareLimit + 0.5);
    EXPECT_TRUE(IsActive("NoAdsPopUp"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_FALSE(HouseAdFiles::Exists(HouseAdFiles::VideoPath(2)));
    EXPECT_FALSE(HouseAdFiles::IsSaved(2));
}

// DontDisable tells the close of an image advert to leave the back key held, because a level popup
// underneath still needs it. The three parts cover a video, an image over such a popup, and a
// stale mark.
TEST_F(AdsTest, OnlyAnAfterLevelImageAdMarksDontDisableAndEveryHouseAdEndClearsIt) {
    OpenHome();
    const std::string video = R"({"custom_ad_id":2,"ad_type":2,"url":"http://backend.test/v.mp4"})";
    const std::string image = R"({"custom_ad_id":3,"ad_type":1,"url":"http://backend.test/i.png"})";
    api.files["http://backend.test/v.mp4"] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-speedread.mp4");
    api.files["http://backend.test/i.png"] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-lexicards.png");
    GameManager& gm = GameManager::Main();

    // An after-level video: no mark, and leaving it early ends it.
    api.Answer("customAd.get", FakeApi::Ok(R"({"custom_ad_list":[)" + video + "]}"));
    // The end of an after-level advert clears this flag, so it has to be set again before the
    // image part.
    gm.adsAfterTwoLevels = true;
    AfterLevelAds::DecideAdsType();
    Settle();
    t.Seconds(0.5);
    ASSERT_TRUE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_EQ(Prefs::Get(PrefKeys::DontDisable), 0);
    Tap("CustomAdVideoManager/Exit");
    EXPECT_FALSE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_FALSE(gm.adsAfterTwoLevels);

    // An after-level image over the level's popup (which holds the back key): marked, and its
    // close leaves the key held and the mark cleared.
    api.Answer("customAd.get", FakeApi::Ok(R"({"custom_ad_list":[)" + image + "]}"));
    gm.adsAfterTwoLevels = true;
    gm.DontTakeTouch = true;
    AfterLevelAds::DecideAdsType();
    Settle();
    t.Seconds(1.2);
    ASSERT_TRUE(IsActive("imageAdPanel"));
    EXPECT_EQ(Prefs::Get(PrefKeys::DontDisable), 1);
    Tap("imageAdPanel/Exit");
    EXPECT_EQ(Prefs::Get(PrefKeys::DontDisable), 0);
    EXPECT_TRUE(gm.DontTakeTouch);
    EXPECT_FALSE(IsActive("AdRewardPanel"));  // after a level nothing is paid
    gm.DontTakeTouch = false;

    // A stale mark left by a video is cleared when that video ends, so the next image ad's
    // close gives the back key back.
    Prefs::Set(PrefKeys::DontDisable, 1);
    Videos().CheckPlay(2, "http://backend.test/v.mp4");
    Settle();
    t.Seconds(0.5);
    Videos().Skip();
    EXPECT_EQ(Prefs::Get(PrefKeys::DontDisable), 0);
    // This image is shown directly, not after a level, so it carries no mark. DontTakeTouch was
    // false beforehand; it turning true shows that the image advert took the key itself, and its
    // close must therefore release it.
    Images().ShowImageAd(3, "http://backend.test/i.png", "");
    Settle();
    ASSERT_TRUE(IsActive("imageAdPanel"));
    EXPECT_TRUE(gm.DontTakeTouch);
    t.Back();  // the image ad answers the back key itself
    EXPECT_FALSE(IsActive("imageAdPanel"));
    EXPECT_FALSE(gm.DontTakeTouch);
}

TEST_F(AdsTest, TheTenthImageAdEndsWithTheAdvertiseWithUsPanel) {
    OpenHome();
    const std::string url = "http://backend.test/ads/card.png";
    api.files[url] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-lexicards.png");
    // Starting from 8 spares eight showings: the first advert brings the count to 9 and shows no
    // panel, the second brings it to 10 and does.
    Prefs::Set(PrefKeys::imageAdcount, 8);
    GameManager::Main().adsAfterTwoLevels = true;  // pays nothing, so no reward panel follows
    Images().ShowImageAd(1, url, "");
    Settle();
    t.Seconds(1.2);
    Tap("imageAdPanel/Exit");
    EXPECT_FALSE(IsActive("AdsPost"));  // the ninth
    // Set again for the second showing, so that it too pays nothing and the reward panel can't get
    // in the way.
    GameManager::Main().adsAfterTwoLevels = true;
    Images().ShowImageAd(1, url, "");
    Settle();
    Tap("imageAdPanel/Exit");
    ASSERT_TRUE(IsActive("AdsPost"));  // the tenth
    Tap("AdsPost/SendGmail");
    Tap("AdsPost/SendDialer");
    EXPECT_EQ(t.shell.urls,
              (std::vector<std::string>{
                  "mailto:ads@example.org?subject=Request%20for%20an%20Advertisement&body=",
                  "tel://5550100100"}));
    t.Back();
    EXPECT_FALSE(IsActive("AdsPost"));
    EXPECT_FALSE(GameManager::Main().DontTakeTouch);
}

TEST(DevAdAnswers, OnlyWholeAdvertsWithWebMediaAreTaken) {
    std::string why;
    // The literals use the js delimiter because the text contains a closing parenthesis followed
    // by a quote, in alert(1)", which would end an ordinary raw string early.
    const auto ok = qv::DevAdFetcher::ParseAnswer(
        R"js({"fill":true,"ad":{"id":"a","kind":"image","media":"https://x/a.png",)js"
        R"js("click":"javascript:alert(1)","skip_after":2}})js",
        &why);
    ASSERT_TRUE(ok.has_value()) << why;
    EXPECT_FALSE(ok->video);
    EXPECT_EQ(ok->clickUrl, "");  // not a web address: dropped
    EXPECT_EQ(ok->skipAfterSeconds, 2);
    // Each pair holds an answer and the exact reason expected. A network that has no advert passes
    // on its own reason, while a fill that is text instead of true or false counts as unreadable,
    // just like broken JSON.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"fill":false,"reason":"no fill"})", "no fill"},
        {R"({"fill":true})", "the answer names no advert"},
        {R"({"fill":true,"ad":{"kind":"video","media":"file:///etc/passwd"}})",
         "the advert's media is not an http(s) URL"},
        {R"({"fill":true,"ad":{"kind":"audio","media":"https://x/a"}})",
         "the advert's kind is unknown"},
        {"not json", "the ad network's answer is unreadable"},
        {R"({"fill":"yes"})", "the ad network's answer is unreadable"},
    };
    for (const auto& [body, reason] : refused) {
        EXPECT_FALSE(qv::DevAdFetcher::ParseAnswer(body, &why).has_value()) << body;
        EXPECT_EQ(why, reason) << body;
    }
}

}  // namespace
}  // namespace qvtest
