// The profile screen: the player's own, a guest's, and a friend's opened from the friend list;
// the bars' shares, the challenge button, the answers of a profile shown earlier.
#include <gtest/gtest.h>

#include "accounts/ProfilePanel.h"
#include "tests/accounts/FriendsFixture.h"
#include "ui/Sprites.h"

namespace qvtest {
namespace {

class ProfilePanelTest : public FriendsFixture {
  protected:
    void OpenFriendsBilalAndChloe() {
        SetNetworkFriends({{"11", "Bilal"}, {"22", "Chloe"}});
        PlayerRecord bilal{17, "Bilal", {4, 1, 0, 0, 0, 9, 0, 0, 0, 0, 2}, 4, 2, 1, 1, 640};
        PlayerRecord chloe{18, "Chloe", {1}};
        SetPlayers({bilal, chloe});
        OpenHomeAsSocialPlayer();
        OpenFriendList();
    }
    float Fill(const std::string& bar) const {
        const qv::Node* n = Active(bar);
        return n ? n->visual.fillAmount : -1;
    }
};

TEST(ProfileBars, ShowTheSharesOfWonLostAndDrawn) {
    struct Case {
        int won, lost, draw;
        float wonFill, lostFill, drawFill;
    };
    for (const Case& c :
         {Case{2, 1, 1, 0.5f, 0.75f, 1.0f}, Case{0, 0, 0, 0, 0, 0}, Case{3, 0, 0, 1, 1, 1},
          Case{0, 0, 4, 0, 0, 1}, Case{1, 3, 0, 0.25f, 1, 1}}) {
        SCOPED_TRACE(std::to_string(c.won) + "/" + std::to_string(c.lost) + "/" +
                     std::to_string(c.draw));
        const ProfilePanel::Bars bars = ProfilePanel::BarsFor(c.won, c.lost, c.draw);
        EXPECT_EQ(bars.totalSlider, c.won + c.lost + c.draw);
        EXPECT_FLOAT_EQ(bars.won, c.wonFill);
        EXPECT_FLOAT_EQ(bars.lost, c.lostFill);
        EXPECT_FLOAT_EQ(bars.draw, c.drawFill);
    }
}

TEST_F(ProfilePanelTest, AFriendsProfileShowsThatFriendAndGoesBackToTheList) {
    OpenFriendsBilalAndChloe();
    Tap("FriendListItemHandler:17/OnFriendProfileClick");
    const GameManager& gm = GameManager::Main();
    EXPECT_EQ(gm.friendUserId, "17");
    EXPECT_EQ(gm.challengeFriendName, "Bilal");
    EXPECT_EQ(gm.profile, ProfileState::Friend);
    Settle();
    ASSERT_TRUE(IsActive("ProfilePanel"));
    EXPECT_EQ(Text("nameText"), "Bilal");
    EXPECT_TRUE(IsActive("_friendsTitleImg"));
    EXPECT_FALSE(IsActive("_profileTitleImg"));
    EXPECT_TRUE(IsActive("OpenFriends"));
    EXPECT_FALSE(IsActive("OpenRedeemPanel"));  // another player's coins are not ours to cash
    EXPECT_EQ(Text("englishLevelText"), "4");   // topic positions 0 to 10 in label order
    EXPECT_EQ(Text("medicalLevelText"), "1");
    EXPECT_EQ(Text("english0"), "9");
    EXPECT_EQ(Text("mathsHard"), "2");
    EXPECT_EQ(Text("challengePlayedText"), "4");
    EXPECT_EQ(Text("challengeWonText"), "2");
    EXPECT_EQ(Text("challengeLostText"), "1");
    EXPECT_EQ(Text("challengeDrawText"), "1");
    EXPECT_EQ(Text("totalCoins"), "640");
    EXPECT_FLOAT_EQ(Fill("won"), 0.5f);
    EXPECT_FLOAT_EQ(Fill("lost"), 0.75f);
    EXPECT_FLOAT_EQ(Fill("draw"), 1.0f);
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(BackList(), (std::vector<Type>{Type::friends, Type::profile}));

    Tap("OnBackButtonClick");
    EXPECT_FALSE(IsActive("ProfilePanel"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
    EXPECT_FALSE(IsActive("HomePanel"));
    // The back key does the same.
    Tap("FriendListItemHandler:18/OnFriendProfileClick");
    Settle();
    EXPECT_EQ(Text("nameText"), "Chloe");
    t.Back();
    EXPECT_FALSE(IsActive("ProfilePanel"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
}

TEST_F(ProfilePanelTest, TheChallengeButtonMeansThePlayerOnTheScreen) {
    OpenFriendsBilalAndChloe();
    GameManager& gm = GameManager::Main();
    gm.total_coins = 500;
    // Bilal's profile, back before its answer, then Chloe's: challenged before her answer (the
    // busy overlay covers the button, so it is pressed directly).
    Tap("FriendListItemHandler:17/OnFriendProfileClick");
    t.Back();
    Tap("FriendListItemHandler:18/OnFriendProfileClick");
    ASSERT_TRUE(Active("OpenFriends")->Press());
    EXPECT_EQ(gm.challengeFriendUserID, "18");
    EXPECT_EQ(gm.challengeFriendName, "Chloe");
    ASSERT_TRUE(IsActive("WagerPanel"));  // in the profile's place
    EXPECT_EQ(Text("_challengeFriendText"), "you will be challenging \nChloe");
    EXPECT_FALSE(IsActive("ProfilePanel"));
    Settle();  // Bilal's late answer changes nothing
    EXPECT_EQ(gm.challengeFriendUserID, "18");
    EXPECT_EQ(gm.challengeFriendName, "Chloe");
    EXPECT_FALSE(IsActive("LoadingPanel"));
    t.Back();  // the wager panel: the friend list is under it
    EXPECT_FALSE(IsActive("WagerPanel"));
    ASSERT_TRUE(IsActive("FriendListPanel"));

    // An answer that names another player than the one shown is dropped too.
    records[18].answerAs = 17;
    records[18].name = "Bilal";
    Tap("FriendListItemHandler:18/OnFriendProfileClick");
    Settle();
    EXPECT_EQ(Text("nameText"), "");
    EXPECT_TRUE(IsActive("LoadingPanel"));  // still waiting for Chloe's own answer
    // The back key leaves a profile whose answer never came, busy overlay included.
    t.Back();  // the profile
    EXPECT_FALSE(IsActive("ProfilePanel"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
}

TEST_F(ProfilePanelTest, TheChallengeButtonNeedsAHundredCoins) {
    OpenFriendsBilalAndChloe();
    Tap("FriendListItemHandler:17/OnFriendProfileClick");
    Settle();
    GameManager& gm = GameManager::Main();
    gm.total_coins = 99;
    Tap("OpenFriends");
    EXPECT_TRUE(IsActive("InsufficientPanel"));
    EXPECT_FALSE(IsActive("WagerPanel"));
    EXPECT_TRUE(IsActive("ProfilePanel"));
    t.Back();
    gm.total_coins = 100;
    Tap("OpenFriends");
    EXPECT_TRUE(IsActive("WagerPanel"));
    EXPECT_EQ(gm.challengeFriendUserID, "17");
    EXPECT_FALSE(IsActive("ProfilePanel"));  // the wager panel takes its place
}

TEST_F(ProfilePanelTest, TheOwnProfileShowsThePlayerAndItsPicture) {
    const std::string picture = std::string(kFakeServer) + "/pictures/3.png";
    api.files[picture] = PngBytes();
    SetRecord({3, "Asha", {0, 0, 0, 0, 0, 2}, 3, 1, 1, 1, 1250, picture});
    OpenHomeAsSocialPlayer();
    Tap("OnClick:6");
    Settle();
    ASSERT_TRUE(IsActive("ProfilePanel"));
    EXPECT_FALSE(IsActive("HomePanel"));
    EXPECT_EQ(GameManager::Main().profile, ProfileState::User);
    EXPECT_TRUE(IsActive("_profileTitleImg"));
    EXPECT_FALSE(IsActive("OpenFriends"));
    EXPECT_EQ(Text("nameText"), "Asha");
    EXPECT_EQ(Text("english0"), "2");
    EXPECT_EQ(Text("totalCoins"), "1250");
    EXPECT_TRUE(IsActive("challengeStats"));
    EXPECT_FLOAT_EQ(Fill("won"), 1.0f / 3.0f);
    EXPECT_EQ(Active("displayPicture")->visual.sprite, "photo:3");
    EXPECT_NE(pictures.Find("photo:3"), nullptr);
    // The own coins lead on to coins to cash; closing it comes back to the profile.
    Tap("OpenRedeemPanel");
    Settle();
    ASSERT_TRUE(IsActive("RedeemPanel"));
    EXPECT_TRUE(IsActive("ProfilePanel"));
    t.Back();
    Settle();
    EXPECT_FALSE(IsActive("RedeemPanel"));
    EXPECT_TRUE(IsActive("ProfilePanel"));
    t.Back();
    EXPECT_FALSE(IsActive("ProfilePanel"));
    EXPECT_TRUE(IsActive("HomePanel"));
}

TEST_F(ProfilePanelTest, AGuestsOwnProfileShowsGuestWithoutChallenges) {
    SetRecord({3, "Player 3", {1}, 5, 2, 2, 1, 1000, ""});
    Prefs::Set(PrefKeys::guestUser, "Guest");
    GameManager::Main().isGameBegin = 1;
    LoadHome();
    Settle();
    Tap("OnClick:6");
    Settle();
    ASSERT_TRUE(IsActive("ProfilePanel"));
    EXPECT_EQ(Text("nameText"), "Guest");
    EXPECT_EQ(Active("displayPicture")->visual.sprite, std::string(Sprites::User));
    EXPECT_FALSE(IsActive("challengeStats"));
    EXPECT_FALSE(IsActive("bgForFbLogIn"));
    EXPECT_EQ(Text("englishLevelText"), "1");  // the levels still show
}

}  // namespace
}  // namespace qvtest
