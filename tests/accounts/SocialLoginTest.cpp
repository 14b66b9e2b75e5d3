// The social login on the home scene, through the sign-in dialog and the development social
// network (answered by the fake backend), and the picture cache of the home screen.
#include <gtest/gtest.h>

#include "accounts/FbScript.h"
#include "accounts/ProfilePictureController.h"
#include "server/AvatarPainter.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"

namespace qvtest {
namespace {

// Drives the social login from the home scene against canned backend answers, then checks the
// screens, the preferences and the requests that were recorded. A test registers its answers with
// AnswerSocialPlayer before the identity is chosen, StartSocialLogin brings it as far as the open
// dialog, and a tap on a SignInAs entry finishes the login. UploadedPicture then looks through the
// recorded posts for what was sent. The last test leaves the dialog out and loads the home scene
// twice to exercise the picture cache.
class SocialLoginTest : public HomeFixture {
  protected:
    // The guest answers go in first and player 3's own login and detail answers after them.
    // `picture` is the raw body served as the player's picture, so a caller can pass a PNG, a JPEG
    // or something that is no image at all.
    void AnswerSocialPlayer(const std::string& picture) {
        AnswerGuest(1000);
        api.Answer("user.login", FakeApi::Ok(R"({"user_id":3,"access_token":"tok3"})"));
        api.Answer("user.getDetail", FakeApi::Detail(3, 1000));
        AnswerSocial(picture);
    }
    void StartSocialLogin() {
        LoadHome();
        t.Seconds(2);
        Tap("LoginPanel/OnClick:0");
        Settle();
    }
    // Returns the first matching part, or null when no form carried a picture. The pointer refers
    // into `api.posts`, so use it before anything more is posted.
    const qv::MultipartPart* UploadedPicture() const {
        for (const auto& form : api.posts)
            for (const auto& part : form)
                if (part.name == "profile_picture") return &part;
        return nullptr;
    }
};

TEST_F(SocialLoginTest, SignsInThroughTheDialogAndUploadsThePicture) {
    AnswerSocialPlayer(PngBytes());
    StartSocialLogin();
    ASSERT_TRUE(IsActive("SocialSignInDialog"));
    EXPECT_EQ(t.engine().time().timeScale(), 0);  // the game waits while the dialog covers it
    // Compared as a whole list, so asking for one more permission fails here.
    EXPECT_EQ(social.lastPermissions(), std::vector<std::string>{"public_profile"});
    Tap("SignInAs:Asha");
    Settle();
    EXPECT_EQ(t.engine().time().timeScale(), 1);
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_FALSE(IsActive("LoginPanel"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_TRUE(IsActive("challengeBtn"));
    EXPECT_EQ(Prefs::Get(PrefKeys::fbAccessToken), "fbtok");
    EXPECT_EQ(Prefs::Get(PrefKeys::UserName), "Asha");
    EXPECT_EQ(Prefs::Get(PrefKeys::isFacebookLoggedIn), 1);
    // The id is kept under three keys that differ only in case and underscore: two hold the text
    // "3", one the integer 3. They have to stay in step.
    EXPECT_EQ(Prefs::Get(PrefKeys::userId), "3");
    EXPECT_EQ(Prefs::Get(PrefKeys::userID), 3);
    EXPECT_EQ(Prefs::Get(PrefKeys::user_id), "3");
    EXPECT_FALSE(Prefs::Has(PrefKeys::guestUser));
    const auto login = api.Calls("user.login");
    ASSERT_EQ(login.size(), 1u);
    EXPECT_EQ(FakeApi::Param(login[0], "type"), "2");
    EXPECT_EQ(FakeApi::Param(login[0], "name"), "Asha");
    EXPECT_EQ(FakeApi::Param(login[0], "facebook_access_token"), "fbtok");
    const qv::MultipartPart* picture = UploadedPicture();
    ASSERT_NE(picture, nullptr);
    // A picture that is already PNG is uploaded byte for byte, without being encoded again.
    EXPECT_EQ(picture->value, PngBytes());
}

TEST_F(SocialLoginTest, APictureThatIsNotAPngIsNotUploadedButTheLoginGoesOn) {
    AnswerSocialPlayer("<html>not a picture</html>");
    StartSocialLogin();
    Tap("SignInAs:Bilal");
    Settle();
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_EQ(UploadedPicture(), nullptr);
    EXPECT_TRUE(FbScript::fbController()->profilePic.empty());
}

TEST_F(SocialLoginTest, AJpegPictureIsUploadedAsPng) {
    // A real 96 pixel JPEG is served, so the upload can only be PNG if it was decoded and encoded
    // again on the way.
    AnswerSocialPlayer(
        quorvelle::server::PaintAvatar(3, "Chloe", 96, quorvelle::server::AvatarFormat::Jpeg));
    StartSocialLogin();
    Tap("SignInAs:Chloe");
    Settle();
    EXPECT_TRUE(IsActive("HomePanel"));
    const qv::MultipartPart* picture = UploadedPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(ProfilePictureController::LooksLikePng(picture->value));
    const auto decoded = codec.Decode(picture->value);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 96);
    // The controller keeps the converted bytes too, not the JPEG that was served.
    EXPECT_EQ(FbScript::fbController()->profilePic, picture->value);
}

TEST_F(SocialLoginTest, CancellingTheDialogSendsNoLogin) {
    AnswerSocialPlayer(PngBytes());
    StartSocialLogin();
    t.Back();  // the back key cancels the dialog
    Settle();
    EXPECT_FALSE(IsActive("SocialSignInDialog"));
    EXPECT_EQ(t.engine().time().timeScale(), 1);
    // A cancelled sign-in says so on the login screen; it is no connection fault.
    EXPECT_FALSE(IsActive("NoInternetPopUp"));
    EXPECT_TRUE(IsActive("LoginPanel/cancelledNote"));
    EXPECT_TRUE(IsActive("LoginPanel"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_TRUE(api.Calls("user.login").empty());
    EXPECT_FALSE(IsActive("exitPanel"));  // the same back key press did not ask to leave
}

TEST_F(SocialLoginTest, AGuestConnectsFromTheHomeScreen) {
    AnswerGuest(1000);
    LoadHome();
    t.Seconds(2);
    Tap("LoginPanel/OnClick:1");
    Settle();
    ASSERT_TRUE(IsActive("HomePanel"));
    EXPECT_FALSE(IsActive("challengeBtn"));
    // Registered only now, so that the guest login above ran on the guest's answers and the
    // connect below runs on player 3's.
    AnswerSocialPlayer(PngBytes());
    Prefs::Set(PrefKeys::CLEVELS, 0);  // the challenge prompt is not the subject here
    Tap("OnClick:7");
    Tap("OnClickYes");
    Settle();
    ASSERT_TRUE(IsActive("SocialSignInDialog"));
    Tap("SignInAs:Asha");
    Settle();
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_TRUE(IsActive("challengeBtn"));
    // Connecting turns the guest into a social player: the guest key has to go, not just be joined
    // by the social ones.
    EXPECT_FALSE(Prefs::Has(PrefKeys::guestUser));
    EXPECT_EQ(Prefs::Get(PrefKeys::isFacebookLoggedIn), 1);
}

TEST_F(SocialLoginTest, TheHomeScreenCachesThePlayersPictureOnce) {
    const std::string url = std::string(kFakeServer) + "/pictures/3.png";
    api.files[url] = PngBytes();
    AnswerGuest(1000);
    api.Answer("user.getDetail", FakeApi::Detail(3, 1000, 0, url));
    // With a stored guest and isGameBegin at 1, the test gets the home screen without a tap on the
    // login panel.
    Prefs::Set(PrefKeys::guestUser, "Guest");
    GameManager::Main().isGameBegin = 1;
    LoadHome();
    Settle();
    // This pointer is used again after the second LoadHome, so the cache has to outlive a reload
    // of the scene.
    ProfilePictureController* cache = ProfilePictureController::Instance();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(cache->HasPicture(3));
    EXPECT_EQ(cache->storeData.at(3), PngBytes());
    EXPECT_EQ(Prefs::Get(PrefKeys::userID), 3);
    // Shown again: the picture stays, nothing is downloaded again, a different one is ignored.
    api.files[url] = "changed";
    // Forgets the first load's requests, so the loop below sees only those of the second.
    api.urls.clear();
    LoadHome();
    Settle();
    for (const std::string& u : api.urls)
        EXPECT_NE(u, url);
    EXPECT_EQ(cache->storeData.at(3), PngBytes());
    // Bytes that are not PNG are refused and leave no entry behind for player 4.
    EXPECT_FALSE(cache->StorePicture(4, "not a png"));
    EXPECT_FALSE(cache->HasPicture(4));
}

}  // namespace
}  // namespace qvtest
