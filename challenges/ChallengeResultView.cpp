// The result screens' tables.
#include "challenges/ChallengeResultView.h"

#include "challenges/ChallengeLook.h"

using com::Quorvelle::RESTApi::UserChallengeResultResponse;
using Case = ChallengeResultView::Case;
using Outcome = ChallengeResultView::Outcome;

namespace {

std::string T(std::int32_t seconds) {
    return ChallengeLook::TimeText(seconds);
}
std::string Your(const std::string& time) {
    return "your time \n" + time;
}
std::string Theirs(const std::string& name, const std::string& time) {
    return name + "'s time:\n" + time;
}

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

}  // namespace

Case ChallengeResultView::CaseOf(const UserChallengeResultResponse& r, std::int32_t me) {
    if (r.winner_user_id == 0) return Case::None;
    if (me == r.user_id) return r.winner_user_id == me ? Case::ChallengerWon : Case::ChallengerLost;
    return r.winner_user_id == r.friend_user_id ? Case::OpponentWon : Case::OpponentLost;
}

ChallengeResultView ChallengeResultView::ForResultPopup(const UserChallengeResultResponse& r,
                                                        std::int32_t me) {
    ChallengeResultView v;
    v.kind = CaseOf(r, me);
    v.outcome = OutcomeOf(v.kind);
    const std::string pot = std::to_string(r.coin), half = std::to_string(r.coin / 2);
    switch (v.kind) {
        case Case::None:
            v.message = "You weren't fast enough. Better luck next time!";
            v.coins = pot;
            v.yourTime = Your(T(r.user_game_time));
            v.friendsTime = Theirs(r.user_name, T(r.friend_user_game_time));
            v.button = "okay";
            v.player1 = r.friend_user_id;
            v.player2 = r.user_id;
            break;
        case Case::ChallengerWon:
            v.message = "You beat " + r.friend_user_name + " and won!!!";
            v.coins = pot;
            v.yourTime = Your(T(r.user_game_time));
            v.friendsTime = Theirs(r.friend_user_name, T(r.friend_user_game_time));
            v.button = "great";
            v.player1 = r.user_id;
            v.player2 = r.friend_user_id;
            v.badge1 = true;
            break;
        case Case::ChallengerLost:
            v.message = r.friend_user_name + " beat your time";
            v.coins = half;
            v.yourTime = Your(T(r.user_game_time));
            v.friendsTime = Theirs(r.friend_user_name, T(r.friend_user_game_time));
            v.button = "okay";
            v.player1 = r.user_id;
            v.player2 = r.friend_user_id;
            v.badge2 = true;
            break;
        case Case::OpponentWon:
            v.message = "You beat " + r.user_name + " and won";
            v.coins = pot;
            v.yourTime = Your(T(r.friend_user_game_time));
            v.friendsTime = Theirs(r.user_name, T(r.user_game_time));
            v.button = "okay";
            v.player1 = r.friend_user_id;
            v.player2 = r.user_id;
            v.badge1 = true;
            break;
        case Case::OpponentLost:
            v.message = r.user_name + " beat your time";
            v.coins = half;
            v.yourTime = Your("--:--");
            v.friendsTime = Theirs(r.user_name, T(r.user_game_time));
            v.button = "great";
            v.player1 = r.friend_user_id;
            v.player2 = r.user_id;
            v.badge2 = true;
            break;
    }
    return v;
}

ChallengeResultView ChallengeResultView::ForReceiveResults(const UserChallengeResultResponse& r,
                                                           std::int32_t me) {
    ChallengeResultView v;
    v.kind = CaseOf(r, me);
    v.outcome = OutcomeOf(v.kind);
    const std::string pot = std::to_string(r.coin), half = std::to_string(r.coin / 2);
    // The challenger's picture goes first on this screen, whoever looks at it.
    v.player1 = r.user_id;
    v.player2 = r.friend_user_id;
    switch (v.kind) {
        case Case::None:
            v.message = " You weren't fast enough. Better luck next time!";
            v.coins = pot;
            v.yourTime = Your(T(r.user_game_time));
            v.friendsTime = Theirs(r.friend_user_name, T(r.friend_user_game_time));
            v.button = "okay";
            break;
        case Case::ChallengerWon:
            v.message = "You beat " + r.friend_user_name + " and won!!!";
            v.coins = pot;
            v.yourTime = Your(T(r.user_game_time));
            v.friendsTime = Theirs(r.friend_user_name, "--:--");
            v.button = "great";
            v.badge1 = true;
            break;
        case Case::ChallengerLost:
            v.message = r.friend_user_name + " beat your time";
            v.coins = half;
            v.yourTime = Your(T(r.user_game_time));
            v.friendsTime = Theirs(r.friend_user_name, T(r.friend_user_game_time));
            v.button = "okay";
            v.badge2 = true;
            break;
        case Case::OpponentWon:
            v.message = "You beat " + r.user_name + " and won";
            v.coins = half;
            v.yourTime = Your(T(r.friend_user_game_time));
            v.friendsTime = Theirs(r.user_name, T(r.user_game_time));
            v.button = "okay";
            v.badge1 = true;
            break;
        case Case::OpponentLost:
            v.message = r.user_name + " beat your time";
            v.coins = pot;
            v.yourTime = Your(T(r.friend_user_game_time));
            v.friendsTime = Theirs(r.user_name, T(r.user_game_time));
            v.button = "great";
            v.badge2 = true;
            break;
    }
    return v;
}
