// House ads and ad bookkeeping: `customAd.get` lists the ads of the ads folder with absolute
// media URLs, `customAdd.update` counts views (1) and clicks (2), `ad.played` records a paid
// network video, `ad.getStatus` says whether a video reward is due (1) or resting (0).
#pragma once

#include "server/Envelope.h"
#include "server/ServerContext.h"

namespace quorvelle::server {

class AdService {
  public:
    explicit AdService(ServerContext& context) : context_(context) {}

    ApiReply List(const ApiCall& call);
    ApiReply Count(const ApiCall& call);
    ApiReply Played(const ApiCall& call);
    ApiReply Status(const ApiCall& call);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
