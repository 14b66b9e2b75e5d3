// The result screens' tables.
#include "challenges/ChallengeResultView.h"

#include "challenges/ChallengeLook.h"

using com::Quorvelle::RESTApi::UserChallengeResultResponse;
using Case = ChallengeResultView::Case;
using Outcome = ChallengeResultView::Outcome;

namespace {
// One row of a result screen's table. The message is `before` + a player's name + `after`; the
// times are a player's time or "--:--".
enum class Who { Challenger, Opponent, Nobody };
// Describes one case by roles instead of values; Build puts in the record's names, times and ids.
// Example: "You beat " + Opponent + " and won!!!" with friend_user_name "Ben" gives "You beat Ben
// and won!!!".
struct RowSpec {
    const char* before;
    Who name;
    const char* after;
    bool half;  // coins: the integer half of `coin` instead of `coin`
    Who yours;  // whose time is "your time"
    Who theirsName;
    Who theirsTime;
    const char* button;
    bool challengerFirst;  // player1 is the challenger (otherwise the opponent)
    bool badge1, badge2;
};

// The rows of the five cases, in the order of Case.
constexpr RowSpec kResultPopup[5] = {
    {"You weren't fast enough. Better luck next time!", Who::Nobody, "", false, Who::Challenger,
     Who::Challenger, Who::Opponent, "okay", false, false, false},
    {"You beat ", Who::Opponent, " and won!!!", false, Who::Challenger, Who::Opponent,
     Who::Opponent, "great", true, true, false},
    {"", Who::Opponent, " beat your time", true, Who::Challenger, Who::Opponent, Who::Opponent,
     "okay", true, false, true},
    {"You beat ", Who::Challenger, " and won", false, Who::Opponent, Who::Challenger,
     Who::Challenger, "okay", false, true, false},
    {"", Who::Challenger, " beat your time", true, Who::Nobody, Who::Challenger, Who::Challenger,
     "great", false, false, true},
};
// Build picks a row by its position alone, so a swapped pair would still compile and show one
// player the other's text.
constexpr RowSpec kReceiveResults[5] = {
    {" You weren't fast enough. Better luck next time!", Who::Nobody, "", false, Who::Challenger,
     Who::Opponent, Who::Opponent, "okay", true, false, false},
    {"You beat ", Who::Opponent, " and won!!!", false, Who::Challenger, Who::Opponent, Who::Nobody,
     "great", true, true, false},
    {"", Who::Opponent, " beat your time", true, Who::Challenger, Who::Opponent, Who::Opponent,
     "okay", true, false, true},
    {"You beat ", Who::Challenger, " and won", true, Who::Opponent, Who::Challenger,
     Who::Challenger, "okay", true, true, false},
    {"", Who::Challenger, " beat your time", false, Who::Opponent, Who::Challenger, Who::Challenger,
     "great", true, false, true},
};

// Nobody gives an empty name, so a row with a fixed sentence goes through the same joining as the
// rest.
std::string NameOf(const UserChallengeResultResponse& r, Who who) {
    return who == Who::Challenger ? r.user_name : who == Who::Opponent ? r.friend_user_name : "";
}

// Nobody is handled first, since the test below would otherwise take it for the opponent.
std::string TimeOf(const UserChallengeResultResponse& r, Who who) {
    if (who == Who::Nobody) return "--:--";
    return ChallengeLook::TimeText(who == Who::Challenger ? r.user_game_time
                                                          : r.friend_user_game_time);
}

// The outcome is relative to the player on this device: OpponentWon means that this player is the
// opponent and won, so it shows as Won. None falls to the default and becomes a draw.
Outcome OutcomeOf(Case c) {
    switch (c) {
        case Case::ChallengerWon:
        case Case::OpponentWon:
            return Outcome::Won;
        case Case::ChallengerLost:
        case Case::OpponentLost:
            return Outcome::Lost;
        default:
            return Outcome::Draw;
    }
}

// Traced for user_id 7, friend_user_id 8 named "Ben", winner 8, coin 100 and me 7: the case is
// ChallengerLost, row 2, so the message is "Ben beat your time", the coins read 50, player1 is 7,
// player2 is 8 and badge2 is on.
ChallengeResultView Build(const RowSpec (&table)[5], const UserChallengeResultResponse& r,
                          std::int32_t me) {
    ChallengeResultView v;
    v.kind = ChallengeResultView::CaseOf(r, me);
    v.outcome = OutcomeOf(v.kind);
    // CaseOf yields values 0 to 4 and the parameter type admits only tables of five rows, so the
    // index stays in range. A new Case needs a row in both tables and a larger size.
    const RowSpec& row = table[static_cast<int>(v.kind)];
    v.message = row.before + NameOf(r, row.name) + row.after;
    // Integer division drops the remainder: a coin of 25 shows 12 when halved.
    v.coins = std::to_string(row.half ? r.coin / 2 : r.coin);
    v.yourTime = "your time \n" + TimeOf(r, row.yours);
    v.friendsTime = NameOf(r, row.theirsName) + "'s time:\n" + TimeOf(r, row.theirsTime);
    v.button = row.button;
    v.player1 = row.challengerFirst ? r.user_id : r.friend_user_id;
    v.player2 = row.challengerFirst ? r.friend_user_id : r.user_id;
    v.badge1 = row.badge1;
    v.badge2 = row.badge2;
    return v;
}
}  // namespace

// With user_id 7, friend_user_id 8 and winner 8, me 7 gives ChallengerLost and me 8 gives
// OpponentWon. An id that matches neither player is treated as the opponent's.
Case ChallengeResultView::CaseOf(const UserChallengeResultResponse& r, std::int32_t me) {
    // Tested first, because a winner of 0 matches no player and would otherwise read as a loss.
    if (r.winner_user_id == 0) return Case::None;
    if (me == r.user_id) return r.winner_user_id == me ? Case::ChallengerWon : Case::ChallengerLost;
    return r.winner_user_id == r.friend_user_id ? Case::OpponentWon : Case::OpponentLost;
}

ChallengeResultView ChallengeResultView::ForResultPopup(const UserChallengeResultResponse& r,
                                                        std::int32_t me) {
    return Build(kResultPopup, r, me);
}

ChallengeResultView ChallengeResultView::ForReceiveResults(const UserChallengeResultResponse& r,
                                                           std::int32_t me) {
    return Build(kReceiveResults, r, me);
}
