// What the challenge screens say: the time text, the topic label, the notification texts, and
// the two result screens' tables for every case.
#include <gtest/gtest.h>

#include "challenges/ChallengeLook.h"
#include "challenges/ChallengeResultView.h"

namespace {

using com::Quorvelle::RESTApi::UserChallengeResultResponse;
using Case = ChallengeResultView::Case;
using Outcome = ChallengeResultView::Outcome;

// Checks the functions that make the challenge texts and result tables, without loading a scene or
// asking the backend. For the results, Result builds one record in which only the winner varies,
// each Row pairs a player and a winner with the expected view, and Check compares the two field by
// field. Both result screens are fed the same record, so differences between their tables come
// from the screens themselves.
TEST(ChallengeTextsTest, TimeText) {
    // 3725 is 1 * 3600 + 2 * 60 + 5, hence 01:02:05. 25 hours are 90000 seconds; less one day of
    // 86400 that leaves 3600, hence 01:00:00. A negative time counts as zero.
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {0, "00:00:00"},     {59, "00:00:59"},        {60, "00:01:00"},
        {3725, "01:02:05"},  {25 * 3600, "01:00:00"},  // whole days are dropped
        {86399, "23:59:59"}, {-4, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(ChallengeLook::TimeText(seconds), text) << seconds;
}

TEST(ChallengeTextsTest, TopicLabelNamesEveryTopic) {
    EXPECT_EQ(ChallengeLook::TopicLabel(0), "Topic : English Hard");
    EXPECT_EQ(ChallengeLook::TopicLabel(5), "Topic : English Easy");
    EXPECT_EQ(ChallengeLook::TopicLabel(6), "Topic : English Medium");
    EXPECT_EQ(ChallengeLook::TopicLabel(3), "Topic : Grammar");
    EXPECT_EQ(ChallengeLook::TopicLabel(8), "Topic : English Master");
    EXPECT_EQ(ChallengeLook::TopicLabel(10), "Topic : Maths Hard");
    // Ids just outside 0 to 10 give the bare prefix instead of failing.
    EXPECT_EQ(ChallengeLook::TopicLabel(11), "Topic : ");
    EXPECT_EQ(ChallengeLook::TopicLabel(-1), "Topic : ");
}

TEST(ChallengeTextsTest, NotificationTexts) {
    using ChallengeLook::NotificationText;
    EXPECT_EQ(NotificationText(1, "Bo"), "Bo invited you to the challenge");
    EXPECT_EQ(NotificationText(2, "Bo"), "Bo accepted your game challenge");
    EXPECT_EQ(NotificationText(3, "Bo"),
              "Bo has declined your challenge. Challenge another friend now!");
    EXPECT_EQ(NotificationText(4, "Bo"),
              "Bo accepted your challenge and lost! Claim your reward now!");
    EXPECT_EQ(NotificationText(5, "Bo"),
              "Bo accepted your challenge and beat you! Challenge them again and take revenge");
    // The leading space belongs to the expected text.
    EXPECT_EQ(NotificationText(7, "Bo"), " You matched Bo's time. Challenge them back!");
    // An empty text means that there is nothing to tell for this type; the inbox then shows its
    // own empty text.
    for (int ignored : {0, 6, 8, 9})
        EXPECT_EQ(NotificationText(ignored, "Bo"), "") << ignored;
}

UserChallengeResultResponse Result(int winner) {
    UserChallengeResultResponse r;
    r.user_id = 1;  // the challenger, Cai
    r.user_name = "Cai";
    r.friend_user_id = 2;  // the opponent, Oda
    r.friend_user_name = "Oda";
    r.coin = 101;  // an odd amount: the halves drop the remainder
    r.winner_user_id = winner;
    // The two times differ, 01:02:05 and 00:01:02, so a view that swaps the sides fails the
    // comparison.
    r.user_game_time = 3725;
    r.friend_user_game_time = 62;
    return r;
}

// The rows are filled by position, so the order of the fields must match the tables below.
struct Row {
    const char* what;
    // Inputs: 1 is the challenger and 2 the opponent, as in Result, and a winner of 0 means that
    // nobody won.
    int me, winner;
    Case kind;
    Outcome outcome;
    std::string message, coins, yourTime, friendsTime, button;
    int player1, player2;
    // In both tables badge1 goes with a win of the player looking, badge2 with a loss, and a draw
    // shows neither.
    bool badge1, badge2;
};

// EXPECT rather than ASSERT lets one run report every wrong field of a row, and the trace adds the
// name of the row to each failure.
void Check(const ChallengeResultView& v, const Row& r) {
    SCOPED_TRACE(r.what);
    EXPECT_EQ(v.kind, r.kind);
    EXPECT_EQ(v.outcome, r.outcome);
    EXPECT_EQ(v.message, r.message);
    EXPECT_EQ(v.coins, r.coins);
    EXPECT_EQ(v.yourTime, r.yourTime);
    EXPECT_EQ(v.friendsTime, r.friendsTime);
    EXPECT_EQ(v.button, r.button);
    EXPECT_EQ(v.player1, r.player1);
    EXPECT_EQ(v.player2, r.player2);
    EXPECT_EQ(v.badge1, r.badge1);
    EXPECT_EQ(v.badge2, r.badge2);
}

// The player's side and the winner together pick the case: player 2 is the opponent, so with
// winner 1 the case is OpponentLost. The loser is shown half of 101 coins, which is 50. The player
// looking comes first, so player1 and player2 read 2, 1 for the opponent.
TEST(ChallengeTextsTest, TheResultPopupInTheGame) {
    const std::vector<Row> rows = {
        {"no winner", 2, 0, Case::None, Outcome::Draw,
         "You weren't fast enough. Better luck next time!", "101", "your time \n01:02:05",
         "Cai's time:\n00:01:02", "okay", 2, 1, false, false},
        {"challenger won", 1, 1, Case::ChallengerWon, Outcome::Won, "You beat Oda and won!!!",
         "101", "your time \n01:02:05", "Oda's time:\n00:01:02", "great", 1, 2, true, false},
        {"challenger lost", 1, 2, Case::ChallengerLost, Outcome::Lost, "Oda beat your time", "50",
         "your time \n01:02:05", "Oda's time:\n00:01:02", "okay", 1, 2, false, true},
        {"opponent won", 2, 2, Case::OpponentWon, Outcome::Won, "You beat Cai and won", "101",
         "your time \n00:01:02", "Cai's time:\n01:02:05", "okay", 2, 1, true, false},
        {"opponent lost", 2, 1, Case::OpponentLost, Outcome::Lost, "Cai beat your time", "50",
         "your time \n--:--", "Cai's time:\n01:02:05", "great", 2, 1, false, true},
    };
    for (const Row& r : rows)
        Check(ChallengeResultView::ForResultPopup(Result(r.winner), r.me), r);
}

// Unlike in the popup, player1 and player2 stay 1, 2 whichever side is looking, and the message
// without a winner starts with a space. The dashes stand for Oda's time when the challenger won.
TEST(ChallengeTextsTest, TheResultFromANotification) {
    const std::vector<Row> rows = {
        {"no winner", 1, 0, Case::None, Outcome::Draw,
         " You weren't fast enough. Better luck next time!", "101", "your time \n01:02:05",
         "Oda's time:\n00:01:02", "okay", 1, 2, false, false},
        {"challenger won", 1, 1, Case::ChallengerWon, Outcome::Won, "You beat Oda and won!!!",
         "101", "your time \n01:02:05", "Oda's time:\n--:--", "great", 1, 2, true, false},
        {"challenger lost", 1, 2, Case::ChallengerLost, Outcome::Lost, "Oda beat your time", "50",
         "your time \n01:02:05", "Oda's time:\n00:01:02", "okay", 1, 2, false, true},
        {"opponent won", 2, 2, Case::OpponentWon, Outcome::Won, "You beat Cai and won", "50",
         "your time \n00:01:02", "Cai's time:\n01:02:05", "okay", 1, 2, true, false},
        {"opponent lost", 2, 1, Case::OpponentLost, Outcome::Lost, "Cai beat your time", "101",
         "your time \n00:01:02", "Cai's time:\n01:02:05", "great", 1, 2, false, true},
    };
    for (const Row& r : rows)
        Check(ChallengeResultView::ForReceiveResults(Result(r.winner), r.me), r);
}

}  // namespace
