// ChallengeFixture: a social player (Asha, user 3) in the real "Home", "library" and "InGame"
// scenes, against FakeApi: Bilal (17) and Chloe (18) are friends who play. Helpers answer the
// inbox (notification.get), the state of challenges (challenge.result) and the answers to them,
// open a board in challenge mode, and solve it.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "crossword/GridManager.h"
#include "tests/accounts/FriendsFixture.h"
#include "tests/crossword/BoardFixture.h"

namespace qvtest {

// One notification record of notification.get.
struct Note {
    int id = 1;
    int type = 1;
    int challenge = 50;
    int from = 17;  // the other player
    std::string name = "Bilal";
    int coin = 500;
    int time = 95;
    int topic = 5;
    int puzzle = 0;
};

class ChallengeFixture : public FriendsFixture {
  protected:
    ChallengeFixture();

    // The home screen of Asha with `coins` on the server.
    void OpenHome(int coins = 1000);
    void SetCoins(int coins);
    // notification.get answers these, newest first (the first is last_notification_id).
    void SetInbox(std::vector<Note> notes);
    // challenge.result answers `status` for challenge `id` (6: open).
    void SetStatus(int id, int status) { statuses[id] = status; }
    // Opens a board of `xml` (level 0 of topic 5) as the challenger (`challengeId` 0) or as the
    // opponent of challenge `challengeId` against `time` seconds; with `challengeMode` false an
    // ordinary board with those fields left as they are.
    void OpenBoard(const std::string& xml, int challengeId = 0, double time = 60,
                   bool challengeMode = true);
    GridManager& grid() { return *GridManager::Instance(); }
    // Draws every word's answer until the board is complete.
    void SolveAll();
    // The game's calls of `method`, and query parameter `name` of the last one.
    std::vector<std::string> Calls(const std::string& method) const { return api.Calls(method); }
    std::string LastParam(const std::string& method, const std::string& name) const;

    std::vector<Note> inbox;
    std::map<int, int> statuses;
    std::string resultAnswer;  // challenge.result's record (empty: an open one from statuses)
};

// The JSON of a challenge.result record.
std::string ResultRecord(int challenger, const std::string& challengerName, int opponent,
                         const std::string& opponentName, int coin, int winner, int userTime,
                         int friendTime, int status = 4);

}  // namespace qvtest
