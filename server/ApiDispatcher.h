// Runs one API call: checks the application key and the parameters every call shares, finds the
// method by `methodName`, checks the session of authenticated methods, applies due challenge
// expiry, and turns the method's answer or error into the envelope. Never throws.
#pragma once

#include "server/AccountService.h"
#include "server/AdService.h"
#include "server/ApiRequest.h"
#include "server/ChallengeService.h"
#include "server/CoinService.h"
#include "server/ConfigService.h"
#include "server/NotificationService.h"
#include "server/ProgressService.h"
#include "server/ServerContext.h"
#include "server/WalletService.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace quorvelle::server {

class ApiDispatcher {
  public:
    explicit ApiDispatcher(ServerContext& context);

    // The envelope (JSON text) answering `request`; `baseUrl` is used for absolute links.
    std::string Handle(const ApiRequest& request, const std::string& baseUrl);

    ChallengeService& challenges() { return challenges_; }

    // True for methods that only read the store (an embedded store serves them on the front
    // end's event threads). A method not marked so is treated as a writer.
    bool IsReadOnly(const std::string& methodName) const;

  private:
    struct Method {
        bool authenticated;
        bool readOnly;
        std::function<ApiReply(const ApiCall&)> run;
    };

    ApiReply Run(const ApiRequest& request, const std::string& baseUrl);

    ServerContext& context_;
    NotificationService notifications_;
    AccountService accounts_;
    ProgressService progress_;
    CoinService coins_;
    ChallengeService challenges_;
    AdService ads_;
    WalletService wallet_;
    ConfigService config_;
    std::unordered_map<std::string, Method> methods_;
};

}  // namespace quorvelle::server
