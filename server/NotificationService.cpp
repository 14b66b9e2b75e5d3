// Notification records, their push messages and notification.get.
#include "server/NotificationService.h"

#include "server/ApiRequest.h"

namespace quorvelle::server {

// Create stores the sentence built here in the row, so a later change of name leaves old messages
// as they were, while the user_name that Get returns is read from users at the time of the call. A
// type without a case, such as 6, yields just the other player's name.
std::string NotificationService::MessageText(int type, const std::string& otherName) {
    switch (type) {
        case notification_type::kInvitation:
            return otherName + " invited you to the challenge";
        case notification_type::kAccepted:
            return otherName + " accepted your game challenge";
        case notification_type::kDeclined:
            return otherName + " has declined your challenge. Challenge another friend now!";
        case notification_type::kOpponentLost:
            return otherName + " accepted your challenge and lost! Claim your reward now!";
        case notification_type::kOpponentWon:
            return otherName +
                   " accepted your challenge and beat you! Challenge them again and take revenge";
        case notification_type::kEqualTimes:
            return "You matched " + otherName + "'s time. Challenge them back!";
        case notification_type::kExpired:
            return "Your challenge to " + otherName +
                   " was not answered in time; your coins were refunded";
        default:
            return otherName;
    }
}

// Works entirely inside the caller's transaction: first the row, then, when a push can be
// delivered, the queued message. Every early return comes after the insert, so a player without a
// push channel still finds the notification through Get.
void NotificationService::Create(WriteTransaction& tx, std::int64_t userId, int type,
                                 std::int64_t challengeId, std::int64_t otherUserId,
                                 const std::string& otherName, std::int64_t now) {
    const std::string message = MessageText(type, otherName);
    Database& db = tx.db();
    // Filled from RETURNING, because the push payload below has to carry the id of the new row.
    std::int64_t id = 0;
    {
        auto st = db.Prepare(
            "INSERT INTO notifications (user_id, type, challenge_id, other_user_id, message, "
            "created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6) RETURNING id");
        st.BindAll(userId, type, challengeId, otherUserId, message, now);
        if (st.Step()) id = st.Int(0);
        st.Run();
    }

    // The push channel is a development service: without it nothing is queued.
    if (!context_.options.devServices) return;
    std::string token;
    {
        auto st = db.Prepare("SELECT android_token FROM users WHERE id = ?1");
        st.BindAll(userId);
        if (st.Step()) token = st.Text(0);
    }
    // The token is empty when the user has no row or an empty token. One that the push channel
    // doesn't have registered is passed over too.
    if (token.empty() || !PushChannel::IsRegistered(db, token)) return;
    // The ids and the type travel as text in the push data, whereas Get returns the same values as
    // numbers.
    const nlohmann::json push = {
        {"data",
         {{"notification_type", std::to_string(type)},
          {"notification_id", std::to_string(id)},
          {"challenge_id", std::to_string(challengeId)}}},
        {"title", "Quorvelle"},
        {"body", message},
    };
    context_.push.Queue(tx, token, push, now);
}

ApiReply NotificationService::Get(const ApiCall& call) {
    // A missing parameter counts as 0, which puts no lower bound on positive ids.
    const std::int64_t after =
        call.params.OptionalInt("last_notification_id", 0, INT32_MAX).value_or(0);
    auto db = context_.db->Acquire();
    // Both joins are inner joins: a notification whose challenge or other user no longer exists is
    // left out of the answer.
    auto st = db->Prepare(
        "SELECT n.id, n.type, n.message, n.challenge_id, n.other_user_id, c.wager, "
        "c.challenge_time, c.topic_id, c.puzzle_id, c.difficulty_level, u.name "
        "FROM notifications n JOIN challenges c ON c.id = n.challenge_id "
        "JOIN users u ON u.id = n.other_user_id "
        "WHERE n.user_id = ?1 AND n.id > ?2 ORDER BY n.id DESC LIMIT ?3");
    st.BindAll(call.userId, after, kPageSize);
    nlohmann::json content = nlohmann::json::array();
    // Starts at the caller's own marker, so an empty page hands it back unchanged. With after = 40
    // and rows 43 and 42 the answer says 43; with no rows it says 40.
    std::int64_t newest = after;
    while (st.Step()) {
        const std::int64_t id = st.Int(0);
        if (id > newest) newest = id;
        content.push_back({
            {"notification_id", id},
            {"notification_type", st.Int(1)},
            {"message", st.Text(2)},
            {"data",
             {{"challenge_id", st.Int(3)},
              {"user_id", st.Int(4)},
              {"coin", st.Int(5)},
              {"challenge_time", st.Int(6)},
              {"topic_id", st.Int(7)},
              {"puzzle_id", st.Int(8)},
              {"difficulty_level", st.Int(9)},
              {"user_name", st.Text(10)}}},
        });
    }
    return Reply({{"content", std::move(content)}, {"last_notification_id", newest}});
}

}  // namespace quorvelle::server
