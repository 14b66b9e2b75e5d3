// `config.get` (store versions from the settings, the server's time) and
// `region.getMasterList` (the backend's regions whose name matches a place).
#pragma once

#include "server/Envelope.h"
#include "server/ServerContext.h"

namespace quorvelle::server {

class ConfigService {
  public:
    explicit ConfigService(ServerContext& context) : context_(context) {}

    ApiReply Config(const ApiCall& call);
    ApiReply Regions(const ApiCall& call);

  private:
    ServerContext& context_;
};

}  // namespace quorvelle::server
