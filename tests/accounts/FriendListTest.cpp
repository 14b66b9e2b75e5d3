// The friend list on the home scene: the social network's pages, the backend's players, the rows
// and their buttons, the empty and failed lists, the share panel.
#include <gtest/gtest.h>

#include "accounts/FbScript.h"
#include "accounts/FriendListPanel.h"
#include "accounts/NativeShareHandler.h"
#include "tests/accounts/FriendsFixture.h"

namespace qvtest {
namespace {

// Plays the friend list of the home scene with taps and simulated time, and checks the screens,
// texts, requests and game state that result. A test says which friends the network has and which
// players the backend answers with, opens home as a social player, then opens the list. The fake
// answers are built when a request arrives, so a test may change them between two openings. List()
// finds the panel by its screen name and casts it unchecked, so it is meant for use once the list
// has been opened.
class FriendListTest : public FriendsFixture {
  protected:
    FriendListPanel* List() const {
        BaseUIScreen* s = ScreenManager::Instance()->GetScreen("FriendListPanel");
        return static_cast<FriendListPanel*>(s);
    }
};

TEST_F(FriendListTest, ReadsEveryPageAndShowsTheFriendsWhoPlayWithTheirLevels) {
    // Three pages of two; two entries have no id a Graph path or the backend could take.
    SetNetworkFriends(
        {{"11", "Bilal"}, {"22", "Chloe"}, {"", "No Id"}, {"1a", "Odd Id"}, {"33", "Noor"}}, 2);
    api.routes[std::string(kFakeServer) + "/social/graph/11/picture"] = [](const std::string&) {
        return PngBytes();
    };
    PlayerRecord bilal{17, "Bilal", {3, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0}};
    PlayerRecord chloe{18, "Chloe", {}};
    SetPlayers({bilal, chloe});
    OpenHomeAsSocialPlayer();
    OpenFriendList();

    // The fake backend returns the same players whatever ids it is sent, so the filter is checked
    // on the request: the empty id and "1a" are gone and the order is kept.
    EXPECT_EQ(SentFriendList(), "11,22,33");
    const auto& onNetwork = FbScript::fbController()->fbFriendsData.FriendData;
    ASSERT_EQ(onNetwork.size(), 3u);
    EXPECT_EQ(onNetwork[0].FBFriendName, "Bilal");
    EXPECT_EQ(onNetwork[0].FBFriendDp, PngBytes());  // the network's picture, as PNG
    EXPECT_TRUE(onNetwork[1].FBFriendDp.empty());    // none served
    // Rows are named by the backend's user id, not the network's: 11 on the network, 17 here.
    ASSERT_TRUE(IsActive("FriendListItemHandler:17"));
    ASSERT_TRUE(IsActive("FriendListItemHandler:18"));
    EXPECT_EQ(List()->FriendGOList.size(), 2u);
    EXPECT_EQ(Text("FriendListItemHandler:17/_name"), "Bilal");
    // The list said level 2; the record's topics 3 + 0 + 5 + eight zeros say 8.
    EXPECT_EQ(Text("FriendListItemHandler:17/_userLevel"), "LEVEL 8");
    // Chloe's record has no levels and the fixture answers eleven zeros, so the 2 from the list is
    // replaced here too.
    EXPECT_EQ(Text("FriendListItemHandler:18/_userLevel"), "LEVEL 0");
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_FALSE(IsActive("emptyState"));
    EXPECT_EQ(BackList(), (std::vector<Type>{Type::friends}));
}

TEST_F(FriendListTest, ThePagesFollowedStayOnTheSocialNetwork) {
    SetNetworkFriends({{"11", "Bilal"}}, 1);
    // Takes the place of the fixture's paged answer: one valid friend, then a next page on another
    // host.
    api.routes[std::string(kFakeServer) + "/social/graph/me/friends"] = [](const std::string&) {
        return R"({"data":[{"id":"11","name":"Bilal"}],)"
               R"("paging":{"next":"http://elsewhere.test/social/graph/me/friends?after=1"}})";
    };
    OpenHomeAsSocialPlayer();
    OpenFriendList();
    for (const std::string& url : api.urls)
        EXPECT_EQ(url.find("elsewhere.test"), std::string::npos) << url;
    // Bilal had already been read, yet the backend is not asked: a next page that is refused fails
    // the whole reading rather than giving a partial list.
    EXPECT_EQ(SentFriendList(), "<none>");
    EXPECT_TRUE(IsActive("NoInternetPopUp"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
}

TEST_F(FriendListTest, WithoutFriendsNothingIsAskedAndTheListInvitesToShare) {
    SetNetworkFriends({});
    OpenHomeAsSocialPlayer();
    // Opened by hand, as OpenFriendList would wait a further second and so miss an overlay that
    // stayed up too long.
    Tap("OnClick:7");
    t.Seconds(1.05);
    Settle();
    // No request with an empty list (the backend refuses one) and no wait on the overlay.
    EXPECT_EQ(SentFriendList(), "<none>");
    EXPECT_FALSE(IsActive("LoadingPanel"));
    ASSERT_TRUE(IsActive("emptyState"));
    EXPECT_EQ(Text("emptyText"), FriendListPanel::kNoFriendsText);
    EXPECT_FALSE(IsActive("OnRetryClick"));
    Tap("OnInviteClick");
    EXPECT_TRUE(IsActive("NativeShareHandler"));
}

TEST_F(FriendListTest, NoFriendWhoPlaysHidesTheOverlayAfterASecond) {
    SetNetworkFriends({{"11", "Noor"}});
    SetPlayers({});
    OpenHomeAsSocialPlayer();
    Tap("OnClick:7");
    t.Seconds(1.05);
    Settle();
    EXPECT_EQ(SentFriendList(), "11");
    // The empty answer has arrived but the overlay still stands; only the next wait takes it down.
    EXPECT_TRUE(IsActive("LoadingPanel"));
    t.Seconds(1.05);
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_TRUE(List()->FriendGOList.empty());
    EXPECT_EQ(Text("emptyText"), FriendListPanel::kNoFriendsText);
}

TEST_F(FriendListTest, AFailedListRequestHidesTheOverlayAndCanBeTriedAgain) {
    SetNetworkFriends({{"11", "Bilal"}});
    playersAnswer = FakeApi::Fail(211);
    OpenHomeAsSocialPlayer();
    Tap("OnClick:7");
    t.Seconds(1.05);
    Settle();
    EXPECT_FALSE(IsActive("LoadingPanel"));  // not the overlay's 30 seconds
    EXPECT_EQ(Text("emptyText"), FriendListPanel::kFailedText);
    // The fixture hands out playersAnswer as it is when asked, so the retry gets this list without
    // a new route.
    SetPlayers({{17, "Bilal", {}}});
    Tap("OnRetryClick");
    Settle();
    t.Seconds(1.05);
    EXPECT_TRUE(IsActive("FriendListItemHandler:17"));
    EXPECT_FALSE(IsActive("emptyState"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
}

TEST_F(FriendListTest, ShowingTheListAgainRebuildsItWithoutDuplicates) {
    int raised = 0;
    // The handler holds a reference to a local, so it has to be unsubscribed before the test
    // returns.
    const auto token = FriendListPanel::challengeCheck().Subscribe([&] { ++raised; });
    SetNetworkFriends({{"11", "Bilal"}, {"22", "Chloe"}});
    SetPlayers({{17, "Bilal", {}}, {18, "Chloe", {}}});
    OpenHomeAsSocialPlayer();
    OpenFriendList();
    Tap("OnBackBtnCLick");
    EXPECT_TRUE(IsActive("HomePanel"));
    EXPECT_EQ(raised, 1);  // hiding the list asks the inbox to refresh
    OpenFriendList();
    FriendListPanel::challengeCheck().Unsubscribe(token);
    EXPECT_EQ(List()->FriendGOList.size(), 2u);
    // The panel's list and the scene are counted apart: rows left under the parent would show
    // twice even if the list had been cleared.
    EXPECT_EQ(List()->ParentPanel->children().size(), 2u);
    // The back key leaves the list for the home screen, as its back button does.
    t.Back();
    EXPECT_FALSE(IsActive("FriendListPanel"));
    EXPECT_TRUE(IsActive("HomePanel"));
}

TEST_F(FriendListTest, ARowsChallengeNeedsAHundredCoins) {
    SetNetworkFriends({{"11", "Bilal"}});
    SetPlayers({{17, "Bilal", {}}});
    OpenHomeAsSocialPlayer();
    OpenFriendList();
    GameManager& gm = GameManager::Main();
    // 99 and 100 stand on either side of the limit, so a row that asked for more than 100 would
    // fail the second half.
    gm.total_coins = 99;
    Tap("FriendListItemHandler:17/OnChallengeBtnClick");
    EXPECT_TRUE(IsActive("InsufficientPanel"));
    EXPECT_FALSE(IsActive("WagerPanel"));
    EXPECT_EQ(gm.challengeFriendUserID, "");
    Tap("InsufficientPanel/OnCloseClick");
    gm.total_coins = 100;
    // Set so that the check below proves the row turned it off.
    gm.ChooseRandomChallenger = true;
    Tap("FriendListItemHandler:17/OnChallengeBtnClick");
    EXPECT_FALSE(IsActive("InsufficientPanel"));
    ASSERT_TRUE(IsActive("WagerPanel"));
    EXPECT_EQ(Text("_challengeFriendText"), "you will be challenging \nBilal");
    EXPECT_EQ(gm.challengeFriendUserID, "17");
    EXPECT_EQ(gm.challengeFriendName, "Bilal");
    EXPECT_FALSE(gm.ChooseRandomChallenger);
    t.Back();
    EXPECT_FALSE(IsActive("WagerPanel"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
}

TEST_F(FriendListTest, WithoutTheSocialNetworksSessionTheListSignsInFirst) {
    SetNetworkFriends({{"11", "Bilal"}});
    SetPlayers({{17, "Bilal", {}}});
    OpenHomeAsSocialPlayer();
    // Opening home signs the network in, so the session is ended only afterwards.
    social.LogOut();
    social.SetSignInPrompt([](auto answer) { answer(std::string("Asha")); });
    OpenFriendList();
    EXPECT_EQ(social.lastPermissions(),
              (std::vector<std::string>{"public_profile", "user_friends"}));
    EXPECT_TRUE(IsActive("FriendListItemHandler:17"));
    // A permission the player did not grant is asked for again, alone.
    permissions = R"({"data":[{"permission":"user_friends","status":"declined"}]})";
    Tap("OnBackBtnCLick");
    OpenFriendList();
    EXPECT_EQ(social.lastPermissions(), std::vector<std::string>{"user_friends"});
    // The Graph goes on answering declined after the second sign-in, so the flag stays false; the
    // list is drawn all the same.
    EXPECT_FALSE(FbScript::fbController()->isUserFriendPermissionExist);
    EXPECT_TRUE(IsActive("FriendListItemHandler:17"));
}

TEST_F(FriendListTest, TheShareControlSharesTheInvitationOnce) {
    OpenHomeAsSocialPlayer();
    Tap("OnClick:5");
    ASSERT_TRUE(IsActive("NativeShareHandler"));
    Tap("ShareOnDevice");
    Tap("ShareOnDevice");  // a second tap while the first is on its way
    t.Seconds(0.25);
    ASSERT_EQ(share.shares.size(), 1u);
    auto* handler = static_cast<NativeShareHandler*>(
        ScreenManager::Instance()->GetScreen("NativeShareHandler"));
    const qv::ShareContent& shared = share.shares.front();
    EXPECT_EQ(shared.subject, handler->mainText);
    EXPECT_EQ(shared.title, handler->title);
    // The text puts the handler's subject before the main text, while the shared subject carries
    // the main text alone.
    EXPECT_EQ(shared.text, handler->subject + handler->mainText);
    EXPECT_NE(share.clipboard.find("https://"), std::string::npos) << share.clipboard;
    EXPECT_EQ(Text("noticeText"), NativeShareHandler::NoticeFor(qv::ShareOutcome::Copied));
    t.Back();
    EXPECT_FALSE(IsActive("NativeShareHandler"));
    EXPECT_EQ(BackList(), std::vector<Type>{Type::home});
}

}  // namespace
}  // namespace qvtest
