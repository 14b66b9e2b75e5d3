// A player's notifications about challenges (invitation, acceptance, refusal, results, expiry)
// and `notification.get`. Creating one inside a write transaction also queues a push message
// for the player's registered push token, sent once the transaction has committed.
#pragma once

#include "server/DatabasePool.h"
#include "server/Envelope.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <string>

namespace quorvelle::server {

namespace notification_type {
inline constexpr int kInvitation = 1;
inline constexpr int kAccepted = 2;
inline constexpr int kDeclined = 3;
inline constexpr int kOpponentLost = 4;
inline constexpr int kOpponentWon = 5;
inline constexpr int kEqualTimes = 7;
inline constexpr int kExpired = 8;  // informational: no view of the game shows it
}  // namespace notification_type

class NotificationService {
  public:
    static constexpr int kPageSize = 50;

    explicit NotificationService(ServerContext& context) : context_(context) {}

    // Records notification `type` for `userId` about `challengeId`, where `otherUserId` is the
    // other player and `otherName` their display name.
    void Create(WriteTransaction& tx, std::int64_t userId, int type, std::int64_t challengeId,
                std::int64_t otherUserId, const std::string& otherName, std::int64_t now);

    // notification.get: newest first, at most 50, those newer than last_notification_id.
    ApiReply Get(const ApiCall& call);

    static std::string MessageText(int type, const std::string& otherName);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
