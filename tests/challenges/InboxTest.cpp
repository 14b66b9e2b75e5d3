// The inbox's views and the answers to an invitation: the banner (on Home, on the board, during
// a challenge game), the inbox popup, the open invitations on the friends panel, and what an
// accept writes (only once the backend has taken it) or says when it fails.
#include <gtest/gtest.h>

#include "challenges/CheckRequests.h"
#include "challenges/StackNotification.h"
#include "challenges/notificationPanel.h"
#include "tests/challenges/ChallengeFixture.h"
#include "ui/ScreenManager.h"

namespace qvtest {
namespace {

// Fills a fake inbox, opens one of its views (the banner, the inbox popup or the items on the
// friends panel) and taps the answers. SetInbox has to run before a view opens, because opening is
// what reads the inbox. An accept first compares the wager with the balance, then sends
// challenge.respond, and only a good answer writes the challenge into GameManager and loads the
// board. A refused or failed accept leaves GameManager without a challenge.
class InboxTest : public ChallengeFixture {
  protected:
    void ShowBanner() {
        ScreenManager::Instance()->ActivateScreen("InGameNotification");
        // The view fetches its note after it is activated, so checks made before this would see it
        // empty.
        Settle();
    }
    // In order: note id, type 1 for an invitation, challenge 50, sender 17 and his name, a wager
    // of 500, 95 seconds to beat, topic 5, puzzle 2. Notes that stop after the challenge id get
    // defaults, among them Bilal and 500 coins.
    const Note kInvitation{1, 1, 50, 17, "Bilal", 500, 95, 5, 2};
};

TEST_F(InboxTest, TheBannersInvitationIsTakenOnlyOnceTheBackendTookTheAccept) {
    SetInbox({kInvitation});
    OpenHome(1000);
    ShowBanner();
    ASSERT_TRUE(IsActive("backGroundImage"));
    EXPECT_EQ(Text("InGameNotification/headerField"), "Bilal invited you to the challenge");
    EXPECT_EQ(Text("InGameNotification/wagerCoins"), "wager :500");
    EXPECT_TRUE(IsActive("InGameNotification/Accept"));
    GameManager& gm = GameManager::Main();
    EXPECT_EQ(gm.ChallengeID, 0);  // shown, not yet answered
    EXPECT_FALSE(gm.isChallengeMode);
    // Holds the answer back, so that the state between the tap and the answer can be checked: the
    // overlay is up and the request is out, but no challenge is set.
    api.held.push_back("challenge.respond");
    Tap("InGameNotification/Accept");
    EXPECT_TRUE(IsActive("LoadingPanel"));
    EXPECT_EQ(gm.ChallengeID, 0);
    EXPECT_FALSE(gm.isChallengeMode);
    EXPECT_EQ(LastParam("challenge.respond", "challenge_id"), "50");
    // 1 accepts and 2 declines.
    EXPECT_EQ(LastParam("challenge.respond", "type"), "1");
    // From here on the backend has agreed, so the fields may be written and the board loaded.
    api.Release("challenge.respond");
    Settle();
    EXPECT_EQ(scene(), "InGame");
    EXPECT_EQ(gm.ChallengeID, 50);
    EXPECT_EQ(gm.challengePuzzleNumber, 2);
    EXPECT_EQ(gm.challengeTopicId, 5);
    EXPECT_EQ(gm.ChallengeTime, 95);
    EXPECT_EQ(gm.wager_coin, 500);
    EXPECT_TRUE(gm.isChallengeMode);
    EXPECT_EQ(Prefs::Get(PrefKeys::lastChallengeId), 50);
    EXPECT_EQ(GridManager::Instance()->challengetime, 95);  // the count-down of Bilal's time
}

TEST_F(InboxTest, AnInvitationAboveTheBalanceCannotBeAccepted) {
    SetInbox({kInvitation});
    // One coin short of the wager of 500.
    OpenHome(499);
    ShowBanner();
    Tap("InGameNotification/Accept");
    // The refusal is made on the device, so nothing is sent.
    EXPECT_TRUE(Calls("challenge.respond").empty());
    EXPECT_TRUE(IsActive("ChallengeNotice"));
    EXPECT_EQ(Text("ChallengeNotice/message"), "You need 500 coins to accept this challenge.");
    EXPECT_FALSE(GameManager::Main().isChallengeMode);
    t.Back();
    EXPECT_FALSE(IsActive("ChallengeNotice"));
}

// Whatever the reason for the failure, the player must end on Home without the overlay and with no
// challenge set. Otherwise the next game could run as a challenge that the backend never agreed
// to.
TEST_F(InboxTest, AFailedAcceptHidesTheOverlayAndSaysWhy) {
    struct Case {
        const char* what;
        std::string answer;
        bool online;
        std::string message;  // empty: no notice (the connection popup says it)
    };
    const std::vector<Case> cases = {
        {"answered already", FakeApi::Fail(247), true, "This challenge is no longer open."},
        {"not enough coins", FakeApi::Fail(250), true,
         "You need more coins to play for this wager."},
        {"no network", "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round loads Home afresh, so a notice from the round before cannot satisfy the
        // checks.
        SetInbox({kInvitation});
        OpenHome(1000);
        ShowBanner();
        if (c.online) api.Answer("challenge.respond", c.answer);
        // Switched off only after the banner has been read, so that the accept is the call that
        // fails.
        api.online = c.online;
        Tap("InGameNotification/Accept");
        Settle();
        // Back on before the next round, whose Home needs answers again.
        api.online = true;
        GameManager& gm = GameManager::Main();
        EXPECT_FALSE(IsActive("LoadingPanel"));
        EXPECT_FALSE(gm.isChallengeMode);
        EXPECT_EQ(gm.ChallengeID, 0);
        EXPECT_EQ(scene(), "Home");
        // The notice must be there exactly when a message is expected, so a notice in the offline
        // case fails as well.
        EXPECT_EQ(IsActive("ChallengeNotice"), !c.message.empty());
        if (!c.message.empty()) {
            EXPECT_EQ(Text("ChallengeNotice/message"), c.message);
        }
        // Without this the refusal would carry over into later rounds.
        api.answers.erase("challenge.respond");
    }
}

TEST_F(InboxTest, DecliningFromTheBannerClosesIt) {
    SetInbox({kInvitation});
    OpenHome(1000);
    ShowBanner();
    Tap("InGameNotification/Reject");
    Settle();
    EXPECT_EQ(LastParam("challenge.respond", "type"), "2");
    EXPECT_FALSE(IsActive("backGroundImage"));
    EXPECT_EQ(GameManager::Main().ChallengeID, 0);
}

// The ten seconds run from the moment the banner is shown. 9.5 seconds leave it up, and another
// 0.6 make 10.1 and close it. An opened result stops that, and the banner then goes when the
// result is confirmed.
TEST_F(InboxTest, TheBannerClosesItselfAfterTenSecondsUnlessAResultWasOpened) {
    SetInbox({{1, 3, 50}});
    OpenHome(1000);
    ShowBanner();
    EXPECT_EQ(Text("InGameNotification/results"),
              "Bilal has declined your challenge. Challenge another friend now!");
    t.Seconds(9.5);  // (after the answers' few frames)
    EXPECT_TRUE(IsActive("backGroundImage"));
    t.Seconds(0.6);
    EXPECT_FALSE(IsActive("backGroundImage"));
    // A result opened from it keeps it.
    SetInbox({{2, 5, 51}});
    // Asha (3) challenged Bilal (17) for 1000 coins and Bilal won with 40 seconds against 95. The
    // player is Asha, so the screen tells of a loss and shows half the coins, 500.
    resultAnswer = ResultRecord(3, "Asha", 17, "Bilal", 1000, 17, 95, 40);
    ShowBanner();
    Tap("backGroundImage");
    Settle();
    ASSERT_TRUE(IsActive("ReceiveResults"));
    EXPECT_EQ(Text("ReceiveResults/_won_Lose_message"), "Bilal beat your time");
    EXPECT_EQ(Text("ReceiveResults/_coins_text"), "500");
    // Longer than the ten seconds after which an untouched banner would have closed.
    t.Seconds(11);
    EXPECT_TRUE(IsActive("backGroundImage"));
    // OK forgets the result, refreshes the balance and closes the banner too.
    Tap("ReceiveResults/OnButtonClick");
    EXPECT_FALSE(IsActive("ReceiveResults"));
    EXPECT_FALSE(IsActive("backGroundImage"));
    // 0 marks that no result is waiting to be looked at.
    EXPECT_EQ(Prefs::Get(PrefKeys::lastChallengeId), 0);
}

// What the banner may do depends on the game below it: an ordinary board hides invitations but
// opens results, while a challenge game shows the result and ignores the tap.
TEST_F(InboxTest, OnTheBoardTheBannerTellsResultsOnlyAndInAChallengeDoesNothing) {
    OpenHome(1000);
    // An ordinary board: an invitation is not shown, a result opens from the banner.
    OpenBoard(PuzzleXml(OpenGrid()), 0, 60, /*challengeMode=*/false);
    GameManager& gm = GameManager::Main();
    SetInbox({kInvitation});
    ShowBanner();
    EXPECT_FALSE(IsActive("InGameNotification"));
    EXPECT_FALSE(IsActive("LoadingPanel"));  // no busy overlay on the board
    SetInbox({{2, 4, 51}});
    ShowBanner();
    ASSERT_TRUE(IsActive("backGroundImage"));
    Tap("backGroundImage");
    Settle();
    EXPECT_TRUE(IsActive("ReceiveResults"));
    Tap("ReceiveResults/OnButtonClickHome");
    // A challenge game: the result is told, and a tap changes nothing.
    OpenBoard(PuzzleXml(OpenGrid()), 7, 60);
    SetInbox({{3, 5, 52}});
    ShowBanner();
    ASSERT_TRUE(IsActive("backGroundImage"));
    Tap("backGroundImage");
    Settle();
    EXPECT_FALSE(IsActive("ReceiveResults"));
    // Opening the result of challenge 52 must not replace the id or the mode of the game being
    // played.
    EXPECT_EQ(gm.ChallengeID, 7);
    EXPECT_TRUE(gm.isChallengeMode);
}

// The answer must go to the challenge on show. The second half puts a newer invitation first in
// the inbox and checks that 60 is sent, not the 50 seen before.
TEST_F(InboxTest, TheInboxAnswersOnlyTheInvitationOnShow) {
    SetInbox({kInvitation});
    OpenHome(1000);
    Tap("OnClick:4");
    Settle();
    ASSERT_TRUE(IsActive("NotificationItemHandler:50"));
    EXPECT_EQ(Text("notificationPanel/topic"), "Topic : English Easy");
    EXPECT_EQ(Text("notificationPanel/wagerCoins"), "500");
    // 95 seconds are 1 * 60 + 35.
    EXPECT_EQ(Text("notificationPanel/declineResult"), "Time to beat: 00:01:35");
    EXPECT_EQ(GameManager::Main().wager_coin, 0);  // nothing written for what is only shown
    // A second invitation arrives; the inbox shows it the next time, and answers that one.
    SetInbox({{2, 1, 60, 18, "Chloe", 100, 30, 9, 1}, kInvitation});
    // The inbox is read when it opens, so it has to be closed and opened again to show the new
    // invitation.
    t.Back();
    Tap("OnClick:4");
    Settle();
    EXPECT_FALSE(IsActive("NotificationItemHandler:50"));
    ASSERT_TRUE(IsActive("NotificationItemHandler:60"));
    Tap("notificationPanel/Accept");
    Settle();
    // One tap, one request: the older invitation stays unanswered.
    ASSERT_EQ(Calls("challenge.respond").size(), 1u);
    EXPECT_EQ(LastParam("challenge.respond", "challenge_id"), "60");
    EXPECT_EQ(scene(), "InGame");
    GameManager& gm = GameManager::Main();
    EXPECT_EQ(gm.ChallengeID, 60);
    EXPECT_TRUE(gm.choosenMathsLevel);  // topic 9 is a Maths topic
    EXPECT_EQ(gm.currentTopicIndex, 9);
}

TEST_F(InboxTest, TheInboxTellsTheRestAndOpensAResultAtOnce) {
    struct Case {
        Note note;
        std::string header;
    };
    // An empty header marks a type without a text of its own, for which the inbox shows its empty
    // text.
    const std::vector<Case> cases = {
        {{1, 2, 50}, "Bilal accepted your game challenge"},
        {{1, 3, 50}, "Bilal has declined your challenge. Challenge another friend now!"},
        {{1, 8, 50}, ""},
    };
    OpenHome(1000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note.type);
        SetInbox({c.note});
        Tap("OnClick:4");
        Settle();
        EXPECT_FALSE(IsActive("notificationPanel/Accept"));
        if (c.header.empty()) {
            EXPECT_EQ(Text("emptyText"), notificationPanel::kEmptyText);
        } else {
            EXPECT_EQ(Text("notificationPanel/headerField"), c.header);
        }
        // Of these three types only an accepted challenge shows the wager.
        EXPECT_EQ(IsActive("notificationPanel/wagerSymbol"), c.note.type == 2);
        t.Back();
        EXPECT_FALSE(IsActive("notificationPanel"));
    }
    // Type 4 is a result, so the inbox goes straight to the result screen without a further tap.
    SetInbox({{1, 4, 50}});
    resultAnswer = ResultRecord(3, "Asha", 17, "Bilal", 1000, 3, 95, 0);
    Tap("OnClick:4");
    Settle();
    ASSERT_TRUE(IsActive("ReceiveResults"));
    EXPECT_EQ(Text("ReceiveResults/_won_Lose_message"), "You beat Bilal and won!!!");
    EXPECT_TRUE(IsActive("ReceiveResults/badge1"));
    EXPECT_EQ(Prefs::Get(PrefKeys::lastChallengeId), 50);
    // Closing the result also clears the stored challenge id, as OK does.
    t.Back();  // the result, and the inbox with it
    EXPECT_FALSE(IsActive("ReceiveResults"));
    EXPECT_FALSE(IsActive("notificationPanel"));
    EXPECT_EQ(Prefs::Get(PrefKeys::lastChallengeId), 0);
}

// A refusal with 247 means that the invitation can no longer be answered, so the inbox closes
// instead of offering it again. The notice then stands over the friend list.
TEST_F(InboxTest, AnInvitationAnsweredElsewhereClosesTheInbox) {
    SetInbox({kInvitation});
    OpenHome(1000);
    Tap("OnClick:4");
    Settle();
    api.Answer("challenge.respond", FakeApi::Fail(247));
    Tap("notificationPanel/Accept");
    Settle();
    EXPECT_FALSE(IsActive("notificationPanel"));
    EXPECT_TRUE(IsActive("FriendListPanel"));
    EXPECT_TRUE(IsActive("ChallengeNotice"));
    EXPECT_FALSE(GameManager::Main().isChallengeMode);
}

TEST_F(InboxTest, TheFriendsPanelListsTheOpenInvitations) {
    // Only challenge 50 may be listed: 51 is an invitation but already answered, and 49 is a
    // decline.
    SetInbox({{3, 1, 50}, {2, 1, 51, 18, "Chloe", 100}, {1, 3, 49}});
    SetStatus(51, 2);  // answered
    OpenHome(1000);
    OpenFriendList();  // the friend list reads the inbox at once
    ASSERT_TRUE(IsActive("StackNotification:50"));
    EXPECT_FALSE(IsActive("StackNotification:51"));
    EXPECT_EQ(Text("StackNotification:50/msg"), "Bilal invited you to the challenge");
    EXPECT_EQ(Text("StackNotification:50/coins"), "wager :500");
    EXPECT_TRUE(IsActive("FriendListItemHandler:17"));  // the friends are still there below
    // Answered on another device: gone at the next fetch, 20 seconds after the list was read.
    SetStatus(50, 1);
    // 17 seconds stay short of the next fetch at 20, and the further 3.5 make 20.5 and pass it.
    t.Seconds(17);
    Settle();
    EXPECT_TRUE(IsActive("StackNotification:50"));
    t.Seconds(3.5);
    Settle();
    EXPECT_FALSE(IsActive("StackNotification:50"));
    // With its last item gone, the whole section is hidden.
    EXPECT_FALSE(IsActive("requestsSection"));
}

// A refresh drops items whose challenge is no longer open. The item just accepted is such a one,
// but it has to outlive the refresh until its own answer arrives, which then starts the game.
TEST_F(InboxTest, ARefreshKeepsAnItemWhoseAcceptIsInFlight) {
    SetInbox({{1, 1, 50}});
    OpenHome(1000);
    OpenFriendList();
    ASSERT_TRUE(IsActive("StackNotification:50"));
    api.held.push_back("challenge.respond");
    Tap("StackNotification:50/right");
    SetStatus(50, 1);  // the backend has it accepted already
    // Fetches at once instead of waiting out the 20 seconds, so the refresh lands while the accept
    // is held.
    CheckRequests::Instance()->GetNotification();
    Settle();
    EXPECT_TRUE(IsActive("StackNotification:50"));
    api.Release("challenge.respond");
    Settle();
    EXPECT_EQ(scene(), "InGame");
    EXPECT_EQ(GameManager::Main().ChallengeID, 50);
}

// With 600 coins the wager of 1000 is refused before any request and its item stays, so it can
// still be answered later. The decline of the other is sent and takes only that item away.
TEST_F(InboxTest, AnItemsDeclineRemovesItAndAWagerAboveTheBalanceIsRefused) {
    SetInbox({{2, 1, 50}, {1, 1, 51, 18, "Chloe", 1000}});
    OpenHome(600);
    OpenFriendList();
    Tap("StackNotification:51/right");
    EXPECT_TRUE(IsActive("ChallengeNotice"));
    EXPECT_TRUE(Calls("challenge.respond").empty());
    Tap("ChallengeNotice/OnCloseClick");
    Tap("StackNotification:50/wrong");
    Settle();
    EXPECT_EQ(LastParam("challenge.respond", "type"), "2");
    EXPECT_FALSE(IsActive("StackNotification:50"));
    EXPECT_TRUE(IsActive("StackNotification:51"));
}

}  // namespace
}  // namespace qvtest
