// Starting a challenge on the Home scene: the wager panel and its balance checks, the random
// opponent's entry, the difficulty panel, the home screen's prompt and challenge buttons.
#include <gtest/gtest.h>

#include "challenges/ChallengeModeBackButtonHandler.h"
#include "session/IndicationMarks.h"
#include "tests/challenges/ChallengeFixture.h"

namespace qvtest {
namespace {

// Drives the Home scene through its buttons and checks which panels are active, what GameManager
// holds and how often the library was loaded. Two tests start from OpenWager, which goes from Home
// through the friend list to the wager panel of friend 17. NEXT loads the library in challenge
// mode only once a wager or a difficulty has been chosen. Panels stack on the back list, so the
// back key closes the top one and leaves the one below on show.
class ChallengeSetUpTest : public ChallengeFixture {
  protected:
    void OpenWager(int coins) {
        OpenHome(coins);
        OpenFriendList();
        Tap("FriendListItemHandler:17/OnChallengeBtnClick");
        // A failed ASSERT here returns from this helper only, so the calling test goes on and its
        // later checks fail too.
        ASSERT_TRUE(IsActive("WagerPanel"));
    }
    qv::Color ColourOf(const std::string& button) { return Active(button)->visual.color; }
};

// With 300 coins a tap on 500 is refused and must leave no wager chosen, while 100 can be paid and
// opens the way to the library.
TEST_F(ChallengeSetUpTest, AWagerAboveTheBalanceIsRefusedForASecond) {
    OpenWager(300);
    EXPECT_EQ(Text("_challengeFriendText"), "you will be challenging \nBilal");
    GameManager& gm = GameManager::Main();
    EXPECT_TRUE(gm.openedPanels);
    // NEXT does nothing until a wager is chosen.
    Tap("OnNextBtnClick");
    t.Frames(2);
    EXPECT_EQ(libraryLoads, 0);
    EXPECT_TRUE(IsActive("WagerPanel"));

    Tap("OnClick:500");
    EXPECT_TRUE(IsActive("WagerPanel/insufficientPanel"));
    EXPECT_FALSE(IsActive("OnNextBtnClick"));
    // The warning stands in for NEXT for one second; 1.05 steps just past its end.
    t.Seconds(1.05);
    EXPECT_FALSE(IsActive("WagerPanel/insufficientPanel"));
    EXPECT_TRUE(IsActive("OnNextBtnClick"));
    for (const char* b : {"OnClick:100", "OnClick:500", "OnClick:1000"})
        EXPECT_EQ(ColourOf(b), IndicationMarks::kPlain) << b;
    Tap("OnNextBtnClick");  // still no wager chosen
    t.Frames(2);
    EXPECT_EQ(libraryLoads, 0);

    Tap("OnClick:100");
    EXPECT_EQ(ColourOf("OnClick:100"), IndicationMarks::kMarked);
    EXPECT_EQ(gm.wager_coin, 100);
    EXPECT_EQ(gm.send_wager_coin, 100);
    // A leftover id would tie the new challenge to an old one, so NEXT has to reset it to 0.
    gm.ChallengeID = 9;  // left from an earlier challenge
    Tap("OnNextBtnClick");
    t.Frames(3);
    EXPECT_EQ(libraryLoads, 1);
    EXPECT_EQ(scene(), "library");
    EXPECT_TRUE(gm.isChallengeMode);
    EXPECT_EQ(gm.ChallengeID, 0);
    EXPECT_TRUE(IsActive("OnLoadMagazineContent:9"));  // every topic, Maths too
    EXPECT_TRUE(IsActive("OnLoadMagazineContent:0"));
}

TEST_F(ChallengeSetUpTest, TheWagerPanelClosesByTheBackKeyOrGoesBackToTheFriends) {
    OpenWager(1000);
    t.Back();
    EXPECT_FALSE(IsActive("WagerPanel"));
    EXPECT_FALSE(GameManager::Main().openedPanels);
    EXPECT_TRUE(IsActive("FriendListPanel"));
    // The wager entry has left the list, so the next back key would act on the friend list.
    EXPECT_EQ(BackList(), std::vector<Type>{Type::friends});
    Tap("FriendListItemHandler:18/OnChallengeBtnClick");
    EXPECT_EQ(Text("_challengeFriendText"), "you will be challenging \nChloe");
    // Counted before the tap, so that the difference is the sound of this tap alone.
    const size_t sounds = t.audio.plays().size();
    Tap("WagerPanel/OnBackBtnCLick");
    EXPECT_EQ(t.audio.plays().size(), sounds + 1);  // its tap sound
    EXPECT_FALSE(IsActive("WagerPanel"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
}

// The smallest wager on the panel is 100. With 99 coins the random entry therefore shows the
// insufficient panel instead of the wager panel, and with exactly 100 it opens.
TEST_F(ChallengeSetUpTest, ARandomOpponentIsChallengedWithoutAName) {
    OpenHome(99);
    OpenFriendList();
    Tap("OnNextButtonClick");
    EXPECT_TRUE(IsActive("InsufficientPanel"));
    EXPECT_FALSE(IsActive("WagerPanel"));
    Tap("InsufficientPanel/OnCloseClick");
    SetCoins(100);
    GameManager& gm = GameManager::Main();
    // On this path the old id is cleared when the panel opens, before NEXT is tapped.
    gm.ChallengeID = 4;
    Tap("OnNextButtonClick");
    ASSERT_TRUE(IsActive("WagerPanel"));
    EXPECT_EQ(Text("_challengeFriendText"), " ");
    EXPECT_TRUE(gm.ChooseRandomChallenger);
    EXPECT_EQ(gm.ChallengeID, 0);
    EXPECT_EQ(gm.challengeFriendUserID, "");
    // A friend's challenge afterwards is that friend's, not a random player's.
    t.Back();
    Tap("FriendListItemHandler:17/OnChallengeBtnClick");
    // The flag must fall again here, or the challenge to Bilal would still count as one to a
    // random player.
    EXPECT_FALSE(gm.ChooseRandomChallenger);
    EXPECT_EQ(Text("_challengeFriendText"), "you will be challenging \nBilal");
}

TEST_F(ChallengeSetUpTest, TheDifficultyPanelOpensOverTheWagerPanel) {
    OpenHome(1000);
    // Set by hand because no friend is tapped in this test.
    GameManager::Main().challengeFriendName = "Bilal";
    // This one call puts both panels on the back list, the wager panel below the difficulty panel.
    // Closing the upper one by key or button therefore ends on the wager panel, and the call can
    // be repeated from there.
    ChallengeModeBackButtonHandler::Instance()->ChanegeScene();
    ASSERT_TRUE(IsActive("ChallengeDifficultyPanel"));
    EXPECT_TRUE(IsActive("WagerPanel"));
    EXPECT_EQ(BackList(), (std::vector<Type>{Type::home, Type::wager, Type::difficulty}));
    Tap("ChallengeDifficultyPanel/OnNextBtnClick");
    t.Frames(2);
    EXPECT_EQ(libraryLoads, 0);  // no choice yet
    t.Back();
    EXPECT_FALSE(IsActive("ChallengeDifficultyPanel"));
    EXPECT_TRUE(IsActive("WagerPanel"));
    ChallengeModeBackButtonHandler::Instance()->ChanegeScene();
    Tap("ChallengeDifficultyPanel/OnBackBtnCLick");
    EXPECT_FALSE(IsActive("ChallengeDifficultyPanel"));
    EXPECT_TRUE(IsActive("WagerPanel"));
    ChallengeModeBackButtonHandler::Instance()->ChanegeScene();
    Tap("ChallengeDifficultyPanel/OnClick:2");
    EXPECT_EQ(GameManager::Main().challenge_difficulty_level, DifficultyLevel::Hard);
    Tap("ChallengeDifficultyPanel/OnNextBtnClick");
    t.Frames(3);
    EXPECT_EQ(scene(), "library");
    EXPECT_TRUE(GameManager::Main().isChallengeMode);
}

TEST_F(ChallengeSetUpTest, TheHomePromptsChallengeOpensTheFriendList) {
    SetCoins(1000);
    OpenHomeAsSocialPlayer();  // CLEVELS 0 with a sum of 0: no prompt
    EXPECT_FALSE(IsActive("challengePopUp"));
    // A missing key is not the same as a stored 0: the prompt stays away with the 0 and appears on
    // the next load of Home without the key.
    Prefs::Delete(PrefKeys::CLEVELS);
    LoadHome();
    Settle();
    ASSERT_TRUE(IsActive("challengePopUp"));
    Tap("CloseChallengePopUp");
    EXPECT_FALSE(IsActive("challengePopUp"));
    EXPECT_FALSE(IsActive("comingSoonPopUp"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
}

// A guest gets ButtonChallenge in place of challengeBtn, and it leads to the Facebook
// confirmation.
TEST_F(ChallengeSetUpTest, AGuestsChallengeButtonAsksToConnect) {
    AnswerGuest(1000);
    Prefs::Set(PrefKeys::guestUser, "Guest");
    GameManager::Main().isGameBegin = 1;
    LoadHome();
    Settle();
    EXPECT_FALSE(IsActive("challengeBtn"));
    ASSERT_TRUE(IsActive("ButtonChallenge"));
    Tap("ButtonChallenge");
    EXPECT_TRUE(IsActive("FacebookConfirmationPopup"));
}

TEST_F(ChallengeSetUpTest, TheChallengeButtonsGlowWhileAnInvitationIsOpen) {
    // Note 1 is an invitation (type 1) to challenge 50; note 2 is a decline (type 3) of challenge
    // 49. Only the status of challenge 50 changes below: 2 keeps the glow off, 6 turns it on.
    SetInbox({{1, 1, 50}, {2, 3, 49}});
    SetStatus(50, 2);  // answered
    OpenHome(1000);
    EXPECT_FALSE(IsActive("glowObject:challengeBtn"));
    // It is looked at again each time the friend list closes.
    SetStatus(50, 6);
    OpenFriendList();
    Tap("OnBackBtnCLick");
    Settle();
    EXPECT_TRUE(IsActive("glowObject:challengeBtn"));
    EXPECT_TRUE(IsActive("glowObject:OnClick:4"));
}

}  // namespace
}  // namespace qvtest
