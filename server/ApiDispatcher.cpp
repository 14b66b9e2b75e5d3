// The method table and the checks shared by every call.
#include "server/ApiDispatcher.h"

#include "server/AccessLog.h"
#include "server/Crypto.h"
#include "server/DatabasePool.h"
#include "server/Envelope.h"

namespace quorvelle::server {

// Maps each methodName to a service member and runs requests through that table. Handle calls Run
// and turns its reply or exception into the envelope. Run checks the request and the application
// key, finds the method, and then takes one of two paths: a writing method runs only after its
// session is confirmed, a reading one runs first and has its answer withheld if the session is not
// live. The members are built in the order the class declares them, which is why notifications_
// can be handed to challenges_.
ApiDispatcher::ApiDispatcher(ServerContext& context)
    : context_(context),
      notifications_(context),
      accounts_(context),
      progress_(context),
      coins_(context),
      challenges_(context, notifications_),
      ads_(context),
      wallet_(context),
      config_(context) {
    // The stored function refers to a service inside this dispatcher, so the object must stay
    // where it is while the table is in use. Methods start out as writers, the stricter path.
    auto add = [this](const char* name, bool authenticated, auto member, auto& service) {
        methods_[name] = Method{authenticated, false, [member, &service](const ApiCall& call) {
                                    return (service.*member)(call);
                                }};
    };
    add("user.login", false, &AccountService::Login, accounts_);
    add("config.get", false, &ConfigService::Config, config_);
    add("user.getDetail", true, &AccountService::Detail, accounts_);
    add("user.update", true, &AccountService::Update, accounts_);
    add("user.getFBFriendList", true, &AccountService::FriendList, accounts_);
    add("user.setFBFriendList", true, &AccountService::SetFriendList, accounts_);
    add("user.getRandom", true, &AccountService::Random, accounts_);
    add("user.linkAccount", true, &AccountService::LinkAccount, accounts_);
    add("user.getCompletedLevel", true, &ProgressService::CompletedLevels, progress_);
    add("coin.save", true, &ProgressService::Save, progress_);
    add("coin.update", true, &CoinService::Update, coins_);
    add("dailyReward.get", true, &CoinService::DailyReward, coins_);
    add("challenge.send", true, &ChallengeService::Send, challenges_);
    add("challenge.respond", true, &ChallengeService::Respond, challenges_);
    add("challenge.update", true, &ChallengeService::Update, challenges_);
    add("challenge.result", true, &ChallengeService::Result, challenges_);
    add("notification.get", true, &NotificationService::Get, notifications_);
    add("customAd.get", true, &AdService::List, ads_);
    add("customAdd.update", true, &AdService::Count, ads_);
    add("ad.played", true, &AdService::Played, ads_);
    add("ad.getStatus", true, &AdService::Status, ads_);
    add("wallet.addMoney", true, &WalletService::AddMoney, wallet_);
    add("wallet.getStatus", true, &WalletService::Status, wallet_);
    add("region.getMasterList", true, &ConfigService::Regions, config_);
    // List a method here only if it changes nothing, because Run executes it before its session is
    // confirmed. A name that was not registered above makes at() throw during construction.
    for (const char* reader :
         {"config.get", "user.getDetail", "user.getFBFriendList", "user.getRandom",
          "user.getCompletedLevel", "challenge.result", "notification.get", "customAd.get",
          "ad.getStatus", "wallet.getStatus", "region.getMasterList"})
        methods_.at(reader).readOnly = true;
    challenges_.Start();
}

bool ApiDispatcher::IsReadOnly(const std::string& methodName) const {
    const auto it = methods_.find(methodName);
    return it != methods_.end() && it->second.readOnly;
}

ApiReply ApiDispatcher::Run(const ApiRequest& request, const std::string& baseUrl) {
    // Done before a value is read, so no later check depends on which of two repeated values is
    // found.
    if (const auto duplicate = request.DuplicateKey())
        throw ApiError{code::kInvalid, *duplicate + " is given more than once"};
    const std::string& key = request.Required("applicationKey");
    if (!SecretEquals(key, context_.options.appKey))
        throw ApiError{code::kInvalid, "applicationKey is not valid"};
    const std::string& name = request.Required("methodName");
    const auto it = methods_.find(name);
    if (it == methods_.end()) throw ApiError{code::kUnknownMethod, "unknown methodName"};

    // The user id stays 0 for methods without a session. The time is taken once, so expiry and the
    // method work with the same moment.
    ApiCall call{request, 0, context_.Now(), baseUrl};
    const Method& method = it->second;
    // A reading call's statements, the session check included, share one read transaction.
    std::optional<DatabasePool::ReadScope> reads;
    if (method.readOnly) reads.emplace(*context_.db);
    if (!method.authenticated) return method.run(call);
    // The full range is accepted so that a zero or negative id is answered as an invalid session,
    // not as a bad parameter.
    call.userId = request.Int("user_id", INT64_MIN, INT64_MAX);
    const std::string& token = request.Required("access_token");
    if (call.userId <= 0 || !AccountService::IsPlausibleToken(token))
        throw ApiError{code::kInvalidSession, "not a live session"};
    if (!method.readOnly) {
        if (!accounts_.SessionIsLive(call.userId, token))
            throw ApiError{code::kInvalidSession, "not a live session"};
        // Runs after the session check, so a refused writing call expires nothing, and before the
        // method, so the method sees challenges that are already due as expired.
        challenges_.ExpireDue(call.now);
        return method.run(call);
    }
    // A call that only reads changes nothing whoever sends it: its session check travels with
    // its first statement (one round trip on PostgreSQL) and is answered after it, and a session
    // that is not live makes the answer 204 whatever the call found.
    auto db = context_.db->Acquire();  // the read scope's connection
    Statement check = AccountService::SessionCheck(*db, call.userId, token);
    check.SendEarly();
    challenges_.ExpireDue(call.now);
    std::optional<ApiReply> reply;
    std::exception_ptr failure;
    try {
        reply = method.run(call);
    } catch (...) {
        // The exception is kept until the session result is known. A dead session then gets
        // kInvalidSession and not the method's own error, while a live one gets the original
        // exception.
        failure = std::current_exception();
    }
    if (!check.Step()) throw ApiError{code::kInvalidSession, "not a live session"};
    if (failure) std::rethrow_exception(failure);
    return std::move(*reply);
}

std::string ApiDispatcher::Handle(const ApiRequest& request, const std::string& baseUrl) {
    try {
        return SuccessEnvelope(Run(request, baseUrl));
    } catch (const ApiError& error) {
        return FailureEnvelope(error.code, error.info);
    } catch (const std::exception& error) {
        // The details go to the log only and the client gets a fixed text. ApiError is caught
        // separately above because its code and info are meant for the client.
        LogLine(std::string("server error: ") + error.what());
        return FailureEnvelope(code::kServerError, "server error");
    }
}

}  // namespace quorvelle::server
