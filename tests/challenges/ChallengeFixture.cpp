// The challenge fixture.
#include "tests/challenges/ChallengeFixture.h"

#include "crossword/XMLParser.h"
#include "session/Topics.h"

namespace qvtest {

// The challenger fills the user_ fields and the opponent the friend_ ones. Names go into the JSON
// unescaped, so one with a quote or a backslash would break it.
std::string ResultRecord(int challenger, const std::string& challengerName, int opponent,
                         const std::string& opponentName, int coin, int winner, int userTime,
                         int friendTime, int status) {
    return R"({"user_id":)" + std::to_string(challenger) + R"(,"user_name":")" + challengerName +
           R"(","friend_user_id":)" + std::to_string(opponent) + R"(,"friend_user_name":")" +
           opponentName + R"(","coin":)" + std::to_string(coin) + R"(,"winner_user_id":)" +
           std::to_string(winner) + R"(,"user_game_time":)" + std::to_string(userTime) +
           R"(,"friend_user_game_time":)" + std::to_string(friendTime) +
           R"(,"status_message":"","status":)" + std::to_string(status) + "}";
}

ChallengeFixture::ChallengeFixture() : FriendsFixture(/*realScenes=*/true) {
    SetRecord({17, "Bilal", {}, 0, 0, 0, 0, 1000, ""});
    SetRecord({18, "Chloe", {}, 0, 0, 0, 0, 1000, ""});
    SetNetworkFriends({{"117", "Bilal"}, {"118", "Chloe"}});
    SetPlayers({{17, "Bilal", {}}, {18, "Chloe", {}}});
    // These answers read inbox, statuses and resultAnswer when a call comes in, so a test can
    // change them after the fixture is built.
    api.answers["notification.get"] = [this](const std::string&) {
        std::string content;
        for (const Note& n : inbox)
            content += std::string(content.empty() ? "" : ",") + R"({"notification_id":)" +
                       std::to_string(n.id) + R"(,"notification_type":)" + std::to_string(n.type) +
                       R"(,"message":"m","data":{"challenge_id":)" + std::to_string(n.challenge) +
                       R"(,"user_id":)" + std::to_string(n.from) + R"(,"coin":)" +
                       std::to_string(n.coin) + R"(,"challenge_time":)" + std::to_string(n.time) +
                       R"(,"topic_id":)" + std::to_string(n.topic) + R"(,"puzzle_id":)" +
                       std::to_string(n.puzzle) + R"(,"user_name":")" + n.name +
                       R"(","difficulty_level":1}})";
        // The inbox is kept newest first, so its front holds the last id; an empty inbox reports
        // 0.
        const int last = inbox.empty() ? 0 : inbox.front().id;
        return FakeApi::Ok(R"({"content":[)" + content + R"(],"last_notification_id":)" +
                           std::to_string(last) + "}");
    };
    api.answers["challenge.result"] = [this](const std::string& url) {
        // Once set, resultAnswer serves every challenge id and hides the statuses. Without it, an
        // id that is not in statuses counts as open (6).
        if (!resultAnswer.empty()) return FakeApi::Ok(resultAnswer);
        const int id = std::stoi(FakeApi::Param(url, "challenge_id"));
        auto it = statuses.find(id);
        return FakeApi::Ok(ResultRecord(17, "Bilal", 3, "Asha", 1000, 0, 95, 0,
                                        it == statuses.end() ? 6 : it->second));
    };
    api.answers["challenge.respond"] = [](const std::string& url) {
        return FakeApi::Ok(R"({"challenge_id":)" + FakeApi::Param(url, "challenge_id") + "}");
    };
}

void ChallengeFixture::SetCoins(int coins) {
    // The server's record and the game's own total are set together so that they agree.
    records[3].coins = coins;
    GameManager::Main().total_coins = coins;
}

void ChallengeFixture::OpenHome(int coins) {
    SetCoins(coins);
    OpenHomeAsSocialPlayer();
    Prefs::Set(PrefKeys::userID, 3);
    Settle();
    // Opening Home may write the total from a reply, so it is set again once everything has
    // settled.
    GameManager::Main().total_coins = coins;
}

void ChallengeFixture::SetInbox(std::vector<Note> notes) {
    inbox = std::move(notes);
}

void ChallengeFixture::OpenBoard(const std::string& xml, int challengeId, double time,
                                 bool challengeMode) {
    // All of this has to be in place before InGame loads, so that the board starts with the right
    // mode, time and puzzle.
    GameManager& gm = GameManager::Main();
    gm.currentTopicIndex = 5;
    gm.topicId = static_cast<TopicId>(5);
    gm.currentIndex = std::string(Topics::DisplayName(5));
    gm.isChallengeMode = challengeMode;
    gm.ChallengeID = challengeId;
    gm.ChallengeTime = time;
    gm.challengePuzzleNumber = 0;
    XMLParser& loader = XMLParser::Instance();
    // Clearing first puts the puzzle parsed from `xml` at index 0, which puzzleToLoad then picks.
    loader.puzzles.clear();
    loader.xmlFile = xml;
    ASSERT_TRUE(loader.BreakdownXML());
    loader.puzzleToLoad = 0;
    t.engine().scenes().LoadScene("InGame");
    t.Frames(3);
    ASSERT_NE(GridManager::Instance(), nullptr);
}

void ChallengeFixture::SolveAll() {
    // Each round answers the word selected at that moment with its cells' default values, then
    // gives the board 2 seconds to go on to the next. The limit of 20 rounds, 40 seconds in all,
    // keeps a board that does not complete from hanging the test and stays within the default
    // count-down of 60.
    for (int i = 0; i < 20 && !grid().isComplete; ++i) {
        std::vector<std::string> tokens;
        for (const SingleCell* c : grid().selectedWordCells)
            tokens.push_back(c->defaultValue);
        grid().CheckAnswer(tokens);
        t.Seconds(2);
    }
    t.Frames(3);
}

std::string ChallengeFixture::LastParam(const std::string& method, const std::string& name) const {
    const auto calls = api.Calls(method);
    return calls.empty() ? "<none>" : FakeApi::Param(calls.back(), name);
}

}  // namespace qvtest
