// Adverts: the choice rule, the house players' downloads and failures, the free coins paid
// through the backend, the advertise-with-us links, the MP4 outline of the headless player.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ads/AdFlow.h"
#include "ads/AdsPost.h"
#include "ads/CustomAdImagesManager.h"
#include "ads/CustomAdsManager.h"
#include "ads/HouseAdFiles.h"
#include "coins/AdTimer.h"
#include "platform/Mp4Info.h"
#include "platform/desktop/StbImageCodec.h"
#include "platform/headless/FakeAdNetworks.h"
#include "platform/headless/HeadlessVideoPlayer.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"

namespace qvtest {
namespace {

using AdFlow::Source;

TEST(AdChoice, NoHouseAdsPickTheNetworksTenToOneAndHouseAdsPlayByType) {
    for (int r = 0; r < 10; ++r)
        EXPECT_EQ(AdFlow::Choose(0, 0, r), Source::MobileAdsNetwork) << r;
    EXPECT_EQ(AdFlow::Choose(0, 0, 10), Source::VideoAdNetwork);
    EXPECT_EQ(AdFlow::Choose(1, 1, 10), Source::HouseImage);
    for (int type : {0, 2, 3, 7})
        EXPECT_EQ(AdFlow::Choose(3, type, 0), Source::HouseVideo) << type;
}

TEST(AdChoice, OnlyWebAddressesAreFollowed) {
    EXPECT_TRUE(AdFlow::IsWebUrl("https://example.org/x"));
    EXPECT_TRUE(AdFlow::IsWebUrl("http://127.0.0.1:8080/ads/a.png"));
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "mailto:a@b",
                            "HTTPS//example.org", "/home/user/video.mp4"})
        EXPECT_FALSE(AdFlow::IsWebUrl(bad)) << bad;
}

TEST(AdsPostLinks, TheSubjectIsEscapedWithSpacesAsPercentTwenty) {
    EXPECT_EQ(AdsPost::MyEscapeURL("Request for an Advertisement"),
              "Request%20for%20an%20Advertisement");
    EXPECT_EQ(AdsPost::MyEscapeURL("a+b&c"), "a%2Bb%26c");
    EXPECT_EQ(AdsPost::MailUrl("ads@example.org"),
              "mailto:ads@example.org?subject=Request%20for%20an%20Advertisement&body=");
    EXPECT_EQ(AdsPost::DialerUrl("5550100100"), "tel://5550100100");
}

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Mp4Outline, ASampleAdvertIsReadAndBrokenFilesAreRefused) {
    const std::string clip =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-speedread.mp4");
    ASSERT_FALSE(clip.empty());
    const auto outline = qv::ReadMp4Outline(clip, nullptr);
    ASSERT_TRUE(outline.has_value());
    EXPECT_NEAR(outline->durationSeconds, 6.0, 0.1);
    std::string why;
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
    AdsTest() {
        extras.videoAds = &videoAds;
        extras.mobileAds = &mobileAds;
        extras.video = &videos;
        extras.images = &codec;
    }

    void OpenHome() {
        AnswerGuest();
        Prefs::Set(PrefKeys::guestUser, "Guest");
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
        t.Seconds(0.6);
        if (IsActive("WatchAdsSuccessful")) Tap("OnOkayBtnClick");
    }
    CustomAdsManager& Videos() {
        return *t.engine().Find("CustomAdVideoManager")->GetComponent<CustomAdsManager>();
    }
    CustomAdImagesManager& Images() {
        return *t.engine().Find("CustomAdImageManager")->GetComponent<CustomAdImagesManager>();
    }
    size_t Downloads(const std::string& url) const {
        return static_cast<size_t>(std::count(api.urls.begin(), api.urls.end(), url));
    }

    qv::FakeVideoAdNetwork videoAds;
    qv::FakeMobileAdsNetwork mobileAds;
    qv::HeadlessVideoPlayerFactory videos{&api};
    qv::StbImageCodec codec;
};

TEST_F(AdsTest, FreeCoinsAreShownAndTheButtonRestsOnlyOnceTheServerCredited) {
    OpenHome();
    ASSERT_TRUE(IsActive("rewardAds"));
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
    EXPECT_EQ(Text("_coinText"), "25");
    EXPECT_FALSE(IsActive("rewardAds"));
    EXPECT_EQ(Prefs::Get(PrefKeys::IsButtonActive), 0);
    EXPECT_EQ(api.Calls("ad.played").size(), 1u);
    const auto updates = api.Calls("coin.update");
    ASSERT_FALSE(updates.empty());
    EXPECT_EQ(FakeApi::Param(updates.back(), "type"), "2");
    EXPECT_EQ(FakeApi::Param(updates.back(), "coin"), "25");
}

TEST_F(AdsTest, ABrokenHouseVideoIsDeletedWithItsEntryAndEndsInTheNoVideoPopup) {
    OpenHome();
    const std::string url = "http://backend.test/ads/clip.mp4";
    api.files[url] = "not a video";
    Prefs::Set(PrefKeys::DontDisable, 1);
    Videos().CheckPlay(9, url);
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(IsActive("NoAdsPopUp"));
    EXPECT_FALSE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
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
    Videos().Skip();
    Videos().CheckPlay(2, url);
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_EQ(Downloads(url), 1u);  // from the data folder
    Videos().Skip();
    HouseAdFiles::Remove(HouseAdFiles::VideoPath(2));
    Videos().CheckPlay(2, url);
    Settle();
    t.Seconds(0.5);
    EXPECT_TRUE(IsActive("CustomAdVideoManager/backImage"));
    EXPECT_EQ(Downloads(url), 2u);
    Videos().Skip();
    Videos().CheckPlay(3, "file:///etc/passwd");
    Settle();
    EXPECT_TRUE(IsActive("NoAdsPopUp"));
}

TEST_F(AdsTest, AnImageAdIsStoredOnceAndItsLinkOpensOnlyWhenItIsAWebAddress) {
    OpenHome();
    const std::string url = "http://backend.test/ads/card.jpg";
    api.files[url] =
        ReadFile(std::filesystem::path(QUORVELLE_CONTENT_DIR) / "ads" / "house-puzzlemonth.jpg");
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

}  // namespace
}  // namespace qvtest
