// Level progress: `coin.save` records a completed level (250 coins the first time in each mode)
// and `user.getCompletedLevel` lists the completed levels per topic. A first completion in
// normal mode of a level whose number is a multiple of 5 earns one bonus quiz offer.
#pragma once

#include "server/Envelope.h"
#include "server/ServerContext.h"

namespace quorvelle::server {

class ProgressService {
  public:
    static constexpr int kLevelReward = 250;
    static constexpr int kBonusEvery = 5;

    explicit ProgressService(ServerContext& context) : context_(context) {}

    ApiReply Save(const ApiCall& call);
    ApiReply CompletedLevels(const ApiCall& call);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
