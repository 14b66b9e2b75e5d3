// coin.save and user.getCompletedLevel.
#include "server/ProgressService.h"

#include "server/ApiRequest.h"
#include "server/CoinLedger.h"
#include "server/DatabasePool.h"

#include <map>
#include <vector>

namespace quorvelle::server {

ApiReply ProgressService::Save(const ApiCall& call) {
    const auto& p = call.params;
    const std::int64_t topic = p.Int("topic_id", 1, PuzzleCatalog::kTopics);
    const std::int64_t level = p.Int("level_id", 1, INT32_MAX);
    const std::int64_t mode = p.Int("mode_id", 0, 1);
    // The reward is the server's constant; `coin` is only checked for form.
    p.OptionalInt("coin", INT32_MIN, INT32_MAX);
    if (level > context_.catalog.LevelCount(static_cast<int>(topic)))
        throw ApiError{code::kInvalid, "level_id is not a level of that topic"};

    auto db = context_.db->Acquire();
    ApiReply reply;
    context_.db->Write(db, [&](WriteTransaction& tx) {
        {
            // What the call depends on, in one statement: the completion if it exists already,
            // the highest level completed in normal mode, whether this level is among them, and
            // the balance.
            auto st = db->Prepare(
                "SELECT (SELECT id FROM progress WHERE user_id = ?1 AND topic_id = ?2 AND "
                "mode = ?3 AND level = ?4), "
                "(SELECT COALESCE(MAX(level), 0) FROM progress WHERE user_id = ?1 AND "
                "topic_id = ?2 AND mode = 0), "
                "(SELECT COUNT(*) FROM progress WHERE user_id = ?1 AND topic_id = ?2 AND "
                "mode = 0 AND level = ?4), "
                "(SELECT coins FROM users WHERE id = ?1)");
            st.BindAll(call.userId, topic, mode, level);
            st.Step();
            if (!st.IsNull(0)) {
                reply = Reply({{"coin_id", st.Int(0)}, {"total_coin", st.Int(3)}, {"status", 2}});
                return;  // a replay changes nothing
            }
            if (mode == 0 && level > st.Int(1) + 1)
                throw ApiError{code::kInvalid, "that level is still locked"};
            if (mode == 1 && st.Int(2) == 0)
                throw ApiError{code::kInvalid,
                               "memory mode needs the level completed in normal mode"};
        }
        // The completion travels with the reward's balance update (one round trip on
        // PostgreSQL); its id is read once both are answered.
        auto completion = db->Prepare(
            "INSERT INTO progress (user_id, topic_id, mode, level, completed_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id");
        completion.BindAll(call.userId, topic, mode, level, call.now);
        completion.SendEarly();
        const bool bonus = mode == 0 && level % kBonusEvery == 0;
        const auto balance = RewardLevel(*db, call.userId, kLevelReward, bonus, call.now);
        const std::int64_t id = completion.Step() ? completion.Int(0) : 0;
        completion.Run();
        tx.Commit();
        reply = Reply({{"coin_id", id}, {"total_coin", balance.value_or(0)}, {"status", 1}});
    });
    return reply;
}

ApiReply ProgressService::CompletedLevels(const ApiCall& call) {
    const std::int64_t mode = call.params.Int("mode_id", 0, 1);
    std::map<std::int64_t, std::vector<std::int64_t>> byTopic;
    {
        auto db = context_.db->Acquire();
        auto st = db->Prepare(
            "SELECT topic_id, level FROM progress WHERE user_id = ?1 AND mode = ?2 "
            "ORDER BY topic_id, level");
        st.BindAll(call.userId, mode);
        while (st.Step())
            byTopic[st.Int(0)].push_back(st.Int(1));
    }
    nlohmann::json list = nlohmann::json::array();
    for (int t = 1; t <= PuzzleCatalog::kTopics; ++t)
        list.push_back({{"topic_id", t}, {"level_completed", byTopic[t]}});
    return Reply({{"user_level", std::move(list)}});
}

}  // namespace quorvelle::server
