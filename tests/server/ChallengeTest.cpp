// Challenges from send to result: escrow, settlement, both balances and the ledger, the
// notifications each side gets, expiry, and who may read or answer a challenge.
#include "ServerFixture.h"

namespace quorvelle::server::test {
namespace {

// Plays wagers between two guests who start with 1000 coins each, using the same API calls a
// client makes. The wager leaves the challenger when the challenge is sent and the opponent when
// it is accepted; the opponent's report, a decline or the passing of time then settles it and pays
// the coins out again. A report is valid only after an accept, and the fixture's clock, moved by
// hand, decides both the deadlines and which reported times are believable. After the coins have
// moved, the tests compare each balance with its ledger.
class ChallengeTest : public ServerFixture {
  protected:
    void SetUp() override {
        ServerFixture::SetUp();
        if (IsSkipped()) return;
        alice_ = Guest("alice");
        bob_ = Guest("bob");
    }
    // Returns the whole answer so that refusals can be checked too. Puzzle 3 counts from zero, so
    // it is level 4, whose five words set the lowest challenge time the server accepts.
    Json Send(const Player& from, const Player& to, int wager, const std::string& time,
              int type = 1) {
        return As(from, "challenge.send",
                  {{"friend_user_id", std::to_string(to.id)},
                   {"coin", std::to_string(wager)},
                   {"challenge_time", time},
                   {"topic_id", "5"},
                   {"puzzle_id", "3"},
                   {"difficulty_level", "1"},
                   {"type", std::to_string(type)}});
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. If the send
    // was refused, the id becomes "0" and the calls that follow fail as well.
    std::string SendOk(int wager, const std::string& time) {
        const Json r = Send(alice_, bob_, wager, time);
        EXPECT_EQ(r["responseCode"], 1) << r.dump();
        return std::to_string(r["responseMsg"].value("challenge_id", 0));
    }
    // Type 1 accepts and takes the opponent's wager, type 2 declines and refunds the challenger;
    // type 3 is refused with 211.
    Json Respond(const Player& p, const std::string& id, int type) {
        return As(p, "challenge.respond", {{"challenge_id", id}, {"type", std::to_string(type)}});
    }
    // gameTime is what was left on the opponent's clock, not the time played; a negative value
    // means overtime. It is text so that a test can send fractions.
    Json Report(const Player& p, const std::string& id, const std::string& gameTime) {
        return As(p, "challenge.update", {{"challenge_id", id}, {"game_time", gameTime}});
    }
    // Lets `seconds` pass on the server's clock (the opponent plays).
    void Pass(std::int64_t seconds) { clock_->store(clock_->load() + seconds); }
    Json Result(const Player& p, const std::string& id) {
        return As(p, "challenge.result", {{"challenge_id", id}});
    }
    // Lists the whole inbox, newest first, since asking after id 0 leaves nothing out. The
    // challenger sees 2 for an accept, 3 for a decline, 4 for a win, 5 for a loss and 7 for a
    // draw; 1 is the invitation the opponent gets.
    std::vector<int> NotificationTypes(const Player& p) {
        std::vector<int> types;
        const Json inbox = As(p, "notification.get", {{"last_notification_id", "0"}});
        for (const auto& n : inbox["responseMsg"]["content"])
            types.push_back(n["notification_type"]);
        return types;
    }
    // Covers only the two members, so a test that creates new guests must store them in alice_ and
    // bob_ before calling this.
    void ExpectBooksBalance() {
        for (const Player* p : {&alice_, &bob_})
            EXPECT_EQ(DbCoins(p->id), LedgerSum(p->id));
    }

    Player alice_, bob_;
};

TEST_F(ChallengeTest, SendEscrowsTheWagerAndInvitesTheOpponent) {
    const Json r = Send(alice_, bob_, 500, "95.0");
    ASSERT_EQ(r["responseCode"], 1) << r.dump();
    EXPECT_EQ(r["responseMsg"]["coin"], 500);
    // The time was sent as "95.0" and comes back as the whole number 95.
    EXPECT_EQ(r["responseMsg"]["challenge_time"], 95);
    EXPECT_EQ(Coins(alice_), 500);
    const Json inbox = As(bob_, "notification.get", {{"last_notification_id", "0"}})["responseMsg"];
    ASSERT_EQ(inbox["content"].size(), 1u);
    const Json n = inbox["content"][0];
    // With one entry in the inbox, the id to ask after next time is that entry's own id.
    EXPECT_EQ(inbox["last_notification_id"], n["notification_id"]);
    EXPECT_EQ(n["notification_type"], 1);
    EXPECT_EQ(n["message"], "Guest " + std::to_string(alice_.id) + " invited you to the challenge");
    EXPECT_EQ(n["data"]["challenge_id"], r["responseMsg"]["challenge_id"]);
    EXPECT_EQ(n["data"]["user_id"], alice_.id);
    EXPECT_EQ(n["data"]["coin"], 500);
    EXPECT_EQ(n["data"]["challenge_time"], 95);
    EXPECT_EQ(n["data"]["topic_id"], 5);
    EXPECT_EQ(n["data"]["puzzle_id"], 3);
    EXPECT_EQ(n["data"]["difficulty_level"], 1);
    const Json open = Result(bob_, std::to_string(n["data"]["challenge_id"].get<int>()));
    EXPECT_EQ(open["responseMsg"]["status"], 6);
    // The result shows the full pot, 2 x 500, although bob has not paid his half yet; the
    // invitation above shows the single wager.
    EXPECT_EQ(open["responseMsg"]["coin"], 1000);
    // 0 stands for no winner, both while the challenge is open and after a draw.
    EXPECT_EQ(open["responseMsg"]["winner_user_id"], 0);
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, SendValidation) {
    struct Case {
        const char* what;
        std::string friendId, coin, time, topic, puzzle, type;
        int code;
    };
    const std::string bob = std::to_string(bob_.id), alice = std::to_string(alice_.id);
    // The rows run in order against one account. The refused ones must leave the 1000 coins
    // untouched, or the row that wagers the whole balance would fail; after it, even 100 is too
    // much and gives 250. Values that do not parse as plain numbers, such as "1e3", give 210,
    // while numbers outside the rules give 211.
    const std::vector<Case> cases = {
        {"wager not offered", bob, "250", "40", "5", "3", "1", 211},
        {"time zero", bob, "100", "0", "5", "3", "1", 211},
        {"time negative", bob, "100", "-5", "5", "3", "1", 211},
        {"time not a number", bob, "100", "1e3", "5", "3", "1", 210},
        {"topic out of range", bob, "100", "40", "11", "3", "1", 211},
        {"puzzle past the topic", bob, "100", "40", "5", "12", "1", 211},
        {"puzzle of a short topic", bob, "100", "40", "10", "1", "1", 211},
        {"type 3", bob, "100", "40", "5", "3", "3", 211},
        {"yourself", alice, "100", "40", "5", "3", "1", 211},
        {"nobody", "9999", "100", "40", "5", "3", "1", 211},
        {"friend not a number", "bob", "100", "40", "5", "3", "1", 210},
        {"the whole balance", bob, "1000", "40", "5", "3", "1", 1},
        {"nothing left", bob, "100", "40", "5", "3", "1", 250},
    };
    for (const auto& c : cases) {
        // difficulty_level is left out here, and the row that succeeds shows that a challenge can
        // be sent without it.
        const Json r = As(alice_, "challenge.send",
                          {{"friend_user_id", c.friendId},
                           {"coin", c.coin},
                           {"challenge_time", c.time},
                           {"topic_id", c.topic},
                           {"puzzle_id", c.puzzle},
                           {"type", c.type}});
        EXPECT_EQ(r["responseCode"], c.code) << c.what << " " << r.dump();
    }
    EXPECT_EQ(Coins(alice_), 0);
    // Only the accepted row may have stored a challenge; a refusal leaves no record behind.
    EXPECT_EQ(DbScalar("SELECT COUNT(*) FROM challenges"), 1);
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, SettlementByReportedTime) {
    // Both players pay 500 and are left with 500. The winner then receives the pot of 1000 and
    // ends at 1500, while a draw gives each 500 back. friendTime is 60 minus the seconds left: 12
    // gives 48 and -3 gives 63. A fraction earns nothing, so 0.7 left still counts as 60 and
    // draws.
    struct Case {
        const char* what;
        std::string gameTime;
        int aliceAfter, bobAfter, notification, aliceWon, bobWon, draws;
        bool bobWins, equal;
        int friendTime;
    };
    // Alice's time is 60 s; Bob reports the seconds left (or overtime as a negative number).
    const std::vector<Case> cases = {
        {"opponent faster", "12", 500, 1500, 5, 0, 1, 0, true, false, 48},
        {"opponent slower", "-3", 1500, 500, 4, 1, 0, 0, false, false, 63},
        {"equal times", "0", 1000, 1000, 7, 0, 0, 1, false, true, 60},
        {"opponent abandons", "-1", 1500, 500, 4, 1, 0, 0, false, false, 61},
        {"fraction of a second left", "0.7", 1000, 1000, 7, 0, 0, 1, false, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StopServer();
        // Each case needs new accounts, because the checks below expect exact balances, one
        // challenge played and an inbox with two entries. The server is stopped while the store is
        // reset, and both guests are created again afterwards.
        ResetStore();
        StartServer(BaseOptions());
        alice_ = Guest("alice");
        bob_ = Guest("bob");
        const std::string id = SendOk(500, "60");
        ASSERT_EQ(Respond(bob_, id, 1)["responseCode"], 1);
        EXPECT_EQ(Coins(bob_), 500);
        // Without this wait the draws would be refused, since 60 seconds of play cannot fit into
        // the time since the accept.
        Pass(60);
        const Json report = Report(bob_, id, c.gameTime);
        ASSERT_EQ(report["responseCode"], 1) << report.dump();
        EXPECT_EQ(Coins(alice_), c.aliceAfter);
        EXPECT_EQ(Coins(bob_), c.bobAfter);
        // The outcome comes first because it is newer than the notice that bob accepted.
        EXPECT_EQ(NotificationTypes(alice_), (std::vector<int>{c.notification, 2}));
        const Json result = Result(alice_, id)["responseMsg"];
        // Both sides read an identical result: the user fields describe the challenger and the
        // friend fields the opponent, whoever asks.
        EXPECT_EQ(result, Result(bob_, id)["responseMsg"]);
        EXPECT_EQ(result["user_id"], alice_.id);
        EXPECT_EQ(result["friend_user_id"], bob_.id);
        EXPECT_EQ(result["user_name"], "Guest " + std::to_string(alice_.id));
        EXPECT_EQ(result["friend_user_name"], "Guest " + std::to_string(bob_.id));
        EXPECT_EQ(result["coin"], 1000);
        EXPECT_EQ(result["user_game_time"], 60);
        EXPECT_EQ(result["friend_user_game_time"], c.friendTime);
        // A draw is tested first, because bobWins is false for it as well and would otherwise name
        // alice as the winner.
        EXPECT_EQ(result["winner_user_id"], c.equal ? 0 : c.bobWins ? bob_.id : alice_.id);
        const Json ad = As(alice_, "user.getDetail")["responseMsg"];
        EXPECT_EQ(ad["total_challenge_played"], 1);
        EXPECT_EQ(ad["total_challenge_won"], c.aliceWon);
        EXPECT_EQ(ad["total_challenge_draw"], c.draws);
        EXPECT_EQ(As(bob_, "user.getDetail")["responseMsg"]["total_challenge_won"], c.bobWon);
        // Reported once only.
        EXPECT_EQ(Report(bob_, id, "5")["responseCode"], 247);
        // The refused second report claimed a win with 5 seconds left; it must not pay the pot
        // again.
        EXPECT_EQ(Coins(bob_), c.bobAfter);
        ExpectBooksBalance();
    }
}

TEST_F(ChallengeTest, DeclineRefundsTheChallenger) {
    const std::string id = SendOk(1000, "30");
    EXPECT_EQ(Coins(alice_), 0);
    // The id comes back as a number, while the helpers carry it as text.
    ASSERT_EQ(Respond(bob_, id, 2)["responseMsg"]["challenge_id"], std::stoi(id));
    EXPECT_EQ(Coins(alice_), 1000);
    EXPECT_EQ(Coins(bob_), 1000);
    EXPECT_EQ(NotificationTypes(alice_), std::vector<int>{3});
    // A decline is final: a later accept or report finds the challenge closed and gets 247.
    EXPECT_EQ(Respond(bob_, id, 1)["responseCode"], 247);
    EXPECT_EQ(Report(bob_, id, "3")["responseCode"], 247);
    EXPECT_EQ(Result(alice_, id)["responseMsg"]["status"], 2);
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, AcceptNeedsTheWager) {
    const std::string id = SendOk(1000, "30");
    // One hint costs 25 and leaves bob with 975, just too little for the wager of 1000.
    ASSERT_EQ(As(bob_, "coin.update", {{"type", "3"}, {"coin", "25"}})["responseCode"], 1);
    const Json r = Respond(bob_, id, 1);
    EXPECT_EQ(r["responseCode"], 250);
    EXPECT_EQ(Result(bob_, id)["responseMsg"]["status"], 6);  // still open, nothing moved
    EXPECT_EQ(Coins(bob_), 975);
    EXPECT_EQ(Respond(bob_, id, 3)["responseCode"], 211);
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, OnlyTheParticipantsMayReadOrAnswer) {
    const Player eve = Guest("eve");
    const std::string id = SendOk(100, "30");
    // An outsider gets the same 211 as for an id that does not exist, so the answer does not
    // reveal whether the challenge is there.
    EXPECT_EQ(Result(eve, id)["responseCode"], 211);
    EXPECT_EQ(Respond(eve, id, 1)["responseCode"], 211);
    EXPECT_EQ(Respond(alice_, id, 1)["responseCode"], 211);  // not the challenger either
    EXPECT_EQ(Report(bob_, id, "5")["responseCode"], 211);   // not accepted yet
    // The accept comes here on purpose: the reports after it are refused because of who sends them
    // or what they claim, no longer because the challenge is still open.
    ASSERT_EQ(Respond(bob_, id, 1)["responseCode"], 1);
    EXPECT_EQ(Report(eve, id, "5")["responseCode"], 211);
    EXPECT_EQ(Report(alice_, id, "5")["responseCode"], 211);
    EXPECT_EQ(Report(bob_, id, "31")["responseCode"], 211);  // more time left than given
    EXPECT_EQ(Result(eve, "99999")["responseCode"], 211);
    EXPECT_EQ(Coins(eve), 1000);
    EXPECT_TRUE(NotificationTypes(eve).empty());
    ExpectBooksBalance();
}

// The times are the server's to doubt: a challenger's time below one second per word of the
// puzzle (the fixture's English Easy level 4 has five words), and an opponent's claimed play
// that beats that floor or is longer than the time since its accept (with two seconds of grace),
// are refused and move nothing.
TEST_F(ChallengeTest, TimesNoPlayerCanHaveAreRefused) {
    EXPECT_EQ(Send(alice_, bob_, 100, "4")["responseCode"], 211);
    EXPECT_EQ(Coins(alice_), 1000);
    // Play time is 40 minus the seconds left, and must lie between the floor of 5 and the time
    // passed plus 2. With 36 left it is 4, too fast; with 35 it is 5, just enough. After 10
    // seconds, 20 left means 20 played, over the limit of 12, while 28 left means exactly 12. A
    // draw means 40 played, so 30 seconds are not enough.
    struct Case {
        const char* what;
        std::int64_t passed;  // seconds between accept and report
        std::string gameTime;
        int code;
    };
    // Alice's time is 40 s; Bob reports the seconds left.
    const std::vector<Case> cases = {
        {"faster than the floor", 60, "36", 211},      {"at the floor", 60, "35", 1},
        {"more play than time passed", 10, "20", 211}, {"within the grace", 10, "28", 1},
        {"a draw needs the whole time", 30, "0", 211}, {"a draw after the whole time", 40, "0", 1},
        {"a loss is not doubted", 0, "-1", 1},         {"nor an overtime", 0, "-7", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string id = SendOk(100, "40");
        ASSERT_EQ(Respond(bob_, id, 1)["responseCode"], 1);
        Pass(c.passed);
        // Read after the accept, so bob's wager is already gone and a refused report must leave
        // exactly this amount.
        const std::int64_t before = Coins(bob_);
        EXPECT_EQ(Report(bob_, id, c.gameTime)["responseCode"], c.code);
        if (c.code != 1) {
            EXPECT_EQ(Coins(bob_), before);
            EXPECT_EQ(Result(bob_, id)["responseMsg"]["status"], 1);  // still to be reported
            Pass(c.passed == 0 ? 40 : c.passed);
            // The cases share the same two players, so a refused report is followed by a loss,
            // which the server takes without doubt. That closes the challenge and leaves nothing
            // in escrow for the next case.
            ASSERT_EQ(Report(bob_, id, "-1")["responseCode"], 1);
        }
    }
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, UnansweredInvitationExpiresAfterADayAndIsRefunded) {
    const std::string id = SendOk(500, "30");
    // One second before the full day the invitation is still open; the expiry takes effect at
    // exactly 24 hours.
    clock_->store(kStartTime + 24 * 3600 - 1);
    EXPECT_EQ(Result(alice_, id)["responseMsg"]["status"], 6);
    EXPECT_EQ(Coins(alice_), 500);
    clock_->store(kStartTime + 24 * 3600);
    EXPECT_EQ(Coins(alice_), 1000);  // reading the player applies the expiry
    EXPECT_EQ(Result(alice_, id)["responseMsg"]["status"], 3);
    EXPECT_EQ(Respond(bob_, id, 1)["responseCode"], 247);
    EXPECT_EQ(Coins(bob_), 1000);
    // The balance and the result are read and a late accept is tried after the deadline, yet the
    // refund may be booked only once.
    EXPECT_EQ(LedgerCount(alice_.id, "refund"), 1);
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, AcceptedButUnreportedForTwoHoursCountsAsAbandoned) {
    const std::string id = SendOk(100, "30");
    // Accepting 100 seconds after the send shows that the two hours run from the accept: the limit
    // falls at 100 + 7200 seconds after the start.
    clock_->store(kStartTime + 100);
    ASSERT_EQ(Respond(bob_, id, 1)["responseCode"], 1);
    clock_->store(kStartTime + 100 + 2 * 3600 - 1);
    EXPECT_EQ(Result(bob_, id)["responseMsg"]["status"], 1);
    clock_->store(kStartTime + 100 + 2 * 3600);
    const Json result = Result(bob_, id)["responseMsg"];
    EXPECT_EQ(result["status"], 5);
    EXPECT_EQ(result["winner_user_id"], alice_.id);
    // Alice paid 100 and receives the pot of 200, which makes 1100; bob loses only his own 100.
    EXPECT_EQ(Coins(alice_), 1100);
    EXPECT_EQ(Coins(bob_), 900);
    EXPECT_EQ(Report(bob_, id, "10")["responseCode"], 247);
    // Nobody reported, but the challenger still gets the notice of a win on top of the earlier
    // accept.
    EXPECT_EQ(NotificationTypes(alice_), (std::vector<int>{4, 2}));
    ExpectBooksBalance();
}

TEST_F(ChallengeTest, NotificationsNewestFirstAtMostFiftyAndAfterAnId) {
    // Each decline refunds the wager, so alice can afford every round and ends with eight
    // notifications.
    for (int i = 0; i < 8; ++i) {
        const std::string id = SendOk(100, "30");
        ASSERT_EQ(Respond(bob_, id, 2)["responseCode"], 1);
    }
    const Json all = As(alice_, "notification.get", {{"last_notification_id", "0"}})["responseMsg"];
    ASSERT_EQ(all["content"].size(), 8u);
    for (std::size_t i = 1; i < all["content"].size(); ++i)
        EXPECT_GT(all["content"][i - 1]["notification_id"], all["content"][i]["notification_id"]);
    const int newest = all["last_notification_id"];
    // Index 2 is the third newest entry, so asking after its id must return exactly the two above
    // it.
    const int third = all["content"][2]["notification_id"];
    const Json newer = As(alice_, "notification.get",
                          {{"last_notification_id", std::to_string(third)}})["responseMsg"];
    EXPECT_EQ(newer["content"].size(), 2u);
    EXPECT_EQ(newer["last_notification_id"], newest);
    EXPECT_EQ(As(alice_, "notification.get", {{"last_notification_id", "x"}})["responseCode"], 210);

    // Every round gives alice two notifications, one for the accept and one for the draw. With the
    // eight from before that makes 68, well over the limit of 50. The draws return both wagers, so
    // the balances last for all 30 rounds.
    for (int i = 0; i < 30; ++i) {
        const std::string id = SendOk(100, "30");
        ASSERT_EQ(Respond(bob_, id, 1)["responseCode"], 1);
        // A draw claims the full 30 seconds of play, so that much time has to pass first.
        Pass(30);
        ASSERT_EQ(Report(bob_, id, "0")["responseCode"], 1);
    }
    EXPECT_EQ(As(alice_, "notification.get")["responseMsg"]["content"].size(), 50u);
    ExpectBooksBalance();
}

}  // namespace
}  // namespace quorvelle::server::test
