// Accounts and profiles: guest and social login (a new session token each time, ending the
// previous session), session checks, the user record of `user.getDetail`, push tokens and the
// profile-picture upload of `user.update`, friends by social id, the random opponent, and
// linking a guest account to a social identity.
#pragma once

#include "server/Database.h"
#include "server/Envelope.h"
#include "server/ServerContext.h"

#include <cstdint>
#include <string>

namespace quorvelle::server {

class AccountService {
  public:
    static constexpr std::size_t kMaxPictureBytes = 1024 * 1024;
    static constexpr std::size_t kMaxTokenChars = 512;
    static constexpr std::size_t kMaxFriendIds = 5000;

    explicit AccountService(ServerContext& context) : context_(context) {}

    ApiReply Login(const ApiCall& call);
    ApiReply Detail(const ApiCall& call);
    ApiReply Update(const ApiCall& call);
    ApiReply FriendList(const ApiCall& call);
    ApiReply SetFriendList(const ApiCall& call);
    ApiReply Random(const ApiCall& call);
    ApiReply LinkAccount(const ApiCall& call);

    // True when `accessToken` is the live session of `userId`.
    bool SessionIsLive(std::int64_t userId, const std::string& accessToken);
    // The same check in two steps: a token that can be live at all, then the statement
    // (bound, not run) whose Step() is true for a live session.
    static bool IsPlausibleToken(const std::string& accessToken);
    static Statement SessionCheck(Database& db, std::int64_t userId,
                                  const std::string& accessToken);

    // The absolute URL of a stored picture, or "" when the user has none.
    static std::string PictureUrl(const std::string& baseUrl, std::int64_t userId,
                                  std::int64_t version);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
