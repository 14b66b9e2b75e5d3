// Level rewards, the daily bonus, video rewards, hints, bonus quiz credits and adjustments:
// each checked against the balance and its ledger.
#include "ServerFixture.h"

namespace quorvelle::server::test {
namespace {

// Earns and spends coins as a guest and compares the API's answers with the stored balance and the
// ledger behind it. Level completions go through one helper and the typed updates through the
// other, where type 1 is an adjustment, 2 a video reward, 3 a hint and 4 a bonus quiz credit.
// Order matters in several tests: levels unlock one another and earn the quiz offers, while the
// daily and video rewards depend on the fixture's clock.
class CoinTest : public ServerFixture {
  protected:
    // Mode 0 is normal play and mode 1 memory mode. The coin value matches the reward the server
    // pays but does not decide it.
    Json Save(const Player& p, int topic, int level, int mode) {
        return As(p, "coin.save",
                  {{"topic_id", std::to_string(topic)},
                   {"level_id", std::to_string(level)},
                   {"mode_id", std::to_string(mode)},
                   {"coin", "250"}});
    }
    // The amount is text so that a test can send fractions or numbers that are out of range.
    Json Update(const Player& p, int type, const std::string& coin) {
        return As(p, "coin.update", {{"type", std::to_string(type)}, {"coin", coin}});
    }
    // Compares three views of the balance: the stored one, the ledger's sum and the one the API
    // reports.
    void ExpectLedgerMatches(const Player& p) {
        EXPECT_EQ(DbCoins(p.id), LedgerSum(p.id));
        EXPECT_EQ(Coins(p), DbCoins(p.id));
    }
};

TEST_F(CoinTest, FirstCompletionPaysOnceAndAReplayPaysNothing) {
    const Player p = Guest("p");
    const Json first = Save(p, 1, 1, 0);
    ASSERT_EQ(first["responseCode"], 1);
    EXPECT_EQ(first["responseMsg"]["status"], 1);
    EXPECT_EQ(first["responseMsg"]["total_coin"], 1250);
    const Json replay = Save(p, 1, 1, 0);
    ASSERT_EQ(replay["responseCode"], 1);
    EXPECT_EQ(replay["responseMsg"]["status"], 2);
    EXPECT_EQ(replay["responseMsg"]["total_coin"], 1250);
    // The replay refers to the record of the first completion, so no second one is made for the
    // same level.
    EXPECT_EQ(replay["responseMsg"]["coin_id"], first["responseMsg"]["coin_id"]);
    EXPECT_EQ(LedgerCount(p.id, "level"), 1);
    EXPECT_EQ(As(p, "user.getDetail")["responseMsg"]["topic"][0]["highestLevel"], 1);
    ExpectLedgerMatches(p);
}

TEST_F(CoinTest, RewardIsTheServersConstantWhateverCoinSays) {
    const Player p = Guest("p");
    const Json r = As(p, "coin.save",
                      {{"topic_id", "1"}, {"level_id", "1"}, {"mode_id", "0"}, {"coin", "99999"}});
    EXPECT_EQ(r["responseMsg"]["total_coin"], 1250);
}

TEST_F(CoinTest, LevelRulesPerMode) {
    const Player p = Guest("p");
    struct Case {
        int topic, level, mode, code, status;
    };
    // The steps build on each other and cannot be reordered. Level 2 and memory mode are refused
    // at first and accepted once level 1 is done. By the last row level 3 is open, so its refusal
    // comes from mode 2, which does not exist. A refused row has no status to compare; its 0 is
    // only a filler.
    const std::vector<Case> steps = {
        {1, 2, 0, 211, 0},   // level 2 is locked until level 1 is done
        {1, 1, 1, 211, 0},   // memory mode needs the normal-mode completion
        {1, 1, 0, 1, 1},     //
        {1, 2, 0, 1, 1},     // now unlocked
        {1, 1, 1, 1, 1},     // memory mode first completion pays
        {1, 1, 1, 1, 2},     // and only once
        {1, 13, 0, 211, 0},  // topic 1 of the fixtures has 12 levels
        {12, 1, 0, 211, 0},  // no topic 12
        {0, 1, 0, 211, 0},  {1, 0, 0, 211, 0}, {1, 3, 2, 211, 0},
    };
    for (const auto& s : steps) {
        const Json r = Save(p, s.topic, s.level, s.mode);
        EXPECT_EQ(r["responseCode"], s.code) << s.topic << "/" << s.level << "/" << s.mode;
        if (s.code == 1) {
            EXPECT_EQ(r["responseMsg"]["status"], s.status);
        }
    }
    const Json detail = As(p, "user.getDetail")["responseMsg"];
    EXPECT_EQ(detail["topic"][0]["highestLevel"], 2);
    EXPECT_EQ(detail["memoryModeTopics"][0]["highestLevel"], 1);
    // Three rows report status 1 and pay 250 each; the replay in memory mode adds nothing.
    EXPECT_EQ(Coins(p), 1000 + 3 * 250);
    EXPECT_EQ(As(p, "coin.save", {{"topic_id", "1"}, {"level_id", "1"}})["responseCode"], 207);
    EXPECT_EQ(As(p, "coin.save",
                 {{"topic_id", "one"}, {"level_id", "1"}, {"mode_id", "0"}})["responseCode"],
              210);
    ExpectLedgerMatches(p);
}

TEST_F(CoinTest, DailyBonusOncePerUtcDay) {
    const Player p = Guest("p");
    // kStartTime is 22:13:20 UTC.
    const Json first = As(p, "dailyReward.get");
    ASSERT_EQ(first["responseCode"], 1);
    EXPECT_EQ(first["responseMsg"]["coin"], 250);
    EXPECT_EQ(first["responseMsg"]["total_coin"], 1250);
    EXPECT_EQ(As(p, "dailyReward.get")["responseCode"], 230);
    clock_->store(kStartTime + 6000);  // 23:53:20, same day
    EXPECT_EQ(As(p, "dailyReward.get")["responseCode"], 230);
    clock_->store(kStartTime + 7000);  // 00:10 the next day
    EXPECT_EQ(As(p, "dailyReward.get")["responseCode"], 1);
    EXPECT_EQ(As(p, "dailyReward.get")["responseCode"], 230);
    // The last grant was made on the following day. A check for a different date would pay again
    // here, so the server has to require a later one.
    clock_->store(kStartTime);  // a clock that steps back grants nothing again
    EXPECT_EQ(As(p, "dailyReward.get")["responseCode"], 230);
    EXPECT_EQ(LedgerCount(p.id, "daily"), 2);
    ExpectLedgerMatches(p);
}

TEST_F(CoinTest, VideoRewardRestsFifteenMinutes) {
    const Player p = Guest("p");
    EXPECT_EQ(As(p, "ad.getStatus")["responseMsg"]["status"], 1);
    const Json first = Update(p, 2, "25");
    ASSERT_EQ(first["responseCode"], 1);
    EXPECT_EQ(first["responseMsg"]["coin"], 25);
    EXPECT_EQ(first["responseMsg"]["total_coin"], 1025);
    EXPECT_EQ(As(p, "ad.getStatus")["responseMsg"]["status"], 0);
    // 899 seconds is one short of the fifteen minutes; at exactly 900 the reward is available
    // again.
    clock_->store(kStartTime + 899);
    EXPECT_EQ(Update(p, 2, "25")["responseCode"], 230);
    clock_->store(kStartTime + 900);
    EXPECT_EQ(Update(p, 2, "5000")["responseMsg"]["coin"], 25);  // the amount is the server's
    EXPECT_EQ(Coins(p), 1050);
    ExpectLedgerMatches(p);
}

TEST_F(CoinTest, HintsDebitUntilTheBalanceWouldGoNegative) {
    StopServer();
    auto options = BaseOptions();
    // 60 coins cover two hints at 25 and leave 10, so the third is refused as a whole instead of
    // taking what is left.
    options.startCoins = 60;
    StartServer(options);
    const Player p = Guest("p");
    EXPECT_EQ(Update(p, 3, "25")["responseMsg"]["total_coin"], 35);
    EXPECT_EQ(Update(p, 3, "25")["responseMsg"]["total_coin"], 10);
    const Json refused = Update(p, 3, "25");
    EXPECT_EQ(refused["responseCode"], 250);
    EXPECT_EQ(refused["responseMsg"], Json::object());
    EXPECT_EQ(Coins(p), 10);
    EXPECT_EQ(LedgerCount(p.id, "hint"), 2);
    ExpectLedgerMatches(p);
}

TEST_F(CoinTest, AdjustmentsDebitButNeverCreditWithoutAReceipt) {
    const Player p = Guest("p");
    // A debit may take the balance to exactly 0; the next one, of a single coin, gives 250.
    EXPECT_EQ(Update(p, 1, "-1000")["responseMsg"]["total_coin"], 0);
    EXPECT_EQ(Update(p, 1, "-1")["responseCode"], 250);
    EXPECT_EQ(Update(p, 1, "500")["responseCode"], 211);
    EXPECT_EQ(Update(p, 1, "0")["responseCode"], 211);
    // An amount this large is refused as a value with 211, before the balance is considered, which
    // would give 250.
    EXPECT_EQ(Update(p, 1, "-99999999999")["responseCode"], 211);
    EXPECT_EQ(Update(p, 5, "10")["responseCode"], 211);
    // A fraction is not a whole number of coins and gives 210, while a missing amount gives 207.
    EXPECT_EQ(Update(p, 1, "1.5")["responseCode"], 210);
    EXPECT_EQ(As(p, "coin.update", {{"type", "1"}})["responseCode"], 207);
    EXPECT_EQ(Coins(p), 0);
    ExpectLedgerMatches(p);
}

TEST_F(CoinTest, BonusQuizPaysOncePerOfferUpToTheLargestScore) {
    const Player p = Guest("p");
    // The fixture resource's longest set has 6 questions: at most 60 points.
    EXPECT_EQ(Update(p, 4, "30")["responseCode"], 230);  // no offer yet
    CompleteLevels(p, 1, 5);                             // level 5 earns an offer
    // One point above the maximum and a score of zero are both refused without using up the offer,
    // as the 60 that follows is still paid.
    EXPECT_EQ(Update(p, 4, "61")["responseCode"], 211);
    EXPECT_EQ(Update(p, 4, "0")["responseCode"], 211);
    const Json paid = Update(p, 4, "60");
    ASSERT_EQ(paid["responseCode"], 1);
    EXPECT_EQ(paid["responseMsg"]["coin"], 60);
    EXPECT_EQ(Update(p, 4, "10")["responseCode"], 230);  // the offer is used
    // A replay of level 5, or its memory-mode completion, earns no new offer.
    Save(p, 1, 5, 0);
    Save(p, 1, 5, 1);
    EXPECT_EQ(Update(p, 4, "10")["responseCode"], 230);
    // Going on to level 10 earns the second offer, so the ledger ends with two bonus entries.
    CompleteLevels(p, 1, 10);
    EXPECT_EQ(Update(p, 4, "10")["responseCode"], 1);
    EXPECT_EQ(LedgerCount(p.id, "bonus"), 2);
    ExpectLedgerMatches(p);
}

}  // namespace
}  // namespace quorvelle::server::test
