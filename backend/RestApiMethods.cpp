// The backend call catalogue: every method's parameters in wire order.
#include "backend/RestApiMethods.h"

#include <exception>
#include <utility>

#include "backend/RESTApiConnector.h"
#include "backend/RESTApiServiceTyped.h"
#include "backend/ServerConstants.h"
#include "platform/Log.h"
#include "session/PreferenceKeys.h"

namespace com::Quorvelle::RESTApi {

using SC = Server::ServerConstants;

namespace {

// Steps 2 and 3 of every method; a failure while building is logged and the call dropped.
template <class Build>
void Attempt(Build&& build) {
    // The build runs to its end inside this call, so the lambdas passed in may capture their
    // method's parameters by reference and move the callbacks out of them. It must run at most
    // once, because a second run would find the callbacks already moved away. The catch covers
    // building the request and handing it over; a callback that runs after the method has returned
    // is outside it.
    try {
        build();
    } catch (const std::exception& e) {
        // The exception ends here and the method returns as usual, so this log line is the trace a
        // dropped call leaves. Something thrown that does not derive from std::exception is not
        // caught and reaches the method's caller.
        qv::Log(std::string("CATCH ") + e.what());
    }
}

}  // namespace

// A function-local static is built on the first call, and the language makes that first
// construction happen once even if several threads arrive together. This covers construction
// alone: the callers then share one object and with it one urlParams, so one method's filling and
// sending must not interleave with another's.
RestApiMethods& RestApiMethods::getInstance() {
    static RestApiMethods instance;
    return instance;
}

// Builds the single text value the friend-list calls send: {"12", "7"} gives "12,7", one id gives
// that id without a comma, and an empty vector gives an empty string. The ids are neither checked
// nor escaped, so an id containing a comma would read as two.
std::string RestApiMethods::JoinIds(const std::vector<std::string>& ids) {
    std::string joined;
    for (const std::string& id : ids) {
        // The separator depends on the text gathered so far, not on the position: the first id
        // finds it empty and gets no comma, and later ids put theirs in front, which is why no
        // trailing comma has to be removed.
        if (!joined.empty()) joined += ',';
        joined += id;
    }
    return joined;
}

// ------------------------------------------------------------------------- user and account

void RestApiMethods::GetUserLogin(int type, const std::string& deviceToken,
                                  ErrorResponse errorResponse,
                                  SuccessResponse<UserLoginResponse> successResponse) {
    Attempt([&] {
        // Both login calls start from the pre-login form; the methods that act for a logged-in
        // user start from InitParams instead. The starting form has to come before the method's
        // own parameters, since the wire order is the order of these calls.
        InitPreLoginParams();
        AddParam(SC::LOGIN_TYPE, type);
        AddParam(SC::DEVICE_TOKEN, deviceToken);
        AddParam(SC::METHOD_NAME, SC::M_USER_LOGIN);
        // The type argument picks the record the answer is decoded into, so it must match the
        // method name sent above. The callbacks are this method's own by-value copies, which is
        // why they can be moved on.
        RESTApiService::Request<UserLoginResponse>(urlParams, std::move(successResponse),
                                                   std::move(errorResponse));
    });
}

// Sends the same method name and expects the same record as GetUserLogin. The parameters differ: a
// name and a Facebook token go out here in place of the device token.
void RestApiMethods::UserFacebookLogin(int type, const std::string& name,
                                       const std::string& fbToken, ErrorResponse errorResponse,
                                       SuccessResponse<UserLoginResponse> successResponse) {
    Attempt([&] {
        InitPreLoginParams();
        AddParam(SC::LOGIN_TYPE, type);
        AddParam(SC::USER_NAME, name);
        AddParam(SC::FACEBOOK_ACCESS_TOKEN, fbToken);
        AddParam(SC::METHOD_NAME, SC::M_USER_LOGIN);
        RESTApiService::Request<UserLoginResponse>(urlParams, std::move(successResponse),
                                                   std::move(errorResponse));
    });
}

void RestApiMethods::GetUserDetail(ErrorResponse errorResponse,
                                   SuccessResponse<UserGetDetailResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::M_USER_GETDETAILS);
        RESTApiService::Request<UserGetDetailResponse>(urlParams, std::move(successResponse),
                                                       std::move(errorResponse));
    });
}

// The same backend method as GetUserDetail, with one more parameter: OTHER_USER_ID names whose
// details are wanted. Leaving it out would turn this into the request GetUserDetail sends.
void RestApiMethods::GetFriendDetail(const std::string& friendUserId, ErrorResponse errorResponse,
                                     SuccessResponse<UserGetDetailResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::OTHER_USER_ID, friendUserId);
        AddParam(SC::METHOD_NAME, SC::M_USER_GETDETAILS);
        RESTApiService::Request<UserGetDetailResponse>(urlParams, std::move(successResponse),
                                                       std::move(errorResponse));
    });
}

void RestApiMethods::UpdatePushToken(const std::string& token, ErrorResponse errorResponse,
                                     RawResponse successResponse) {
    // Uses the same method name as the profile-picture form, with the push token as its one own
    // parameter. The answer is not decoded into a record; successResponse receives its text.
    Attempt([&] {
        InitParams();
        AddParam(SC::ANDROID_TOKEN, token);
        AddParam(SC::METHOD_NAME, SC::M_USER_UPDATE);
        RESTApiService::Request(urlParams, std::move(successResponse), std::move(errorResponse));
    });
}

void RestApiMethods::GetUserFriendList(const std::vector<std::string>& _friendFBId,
                                       ErrorResponse errorResponse,
                                       SuccessResponse<UserGetFriendListResponse> successResponse) {
    Attempt([&] {
        InitParams();
        // The whole list travels as one comma-joined parameter. An empty list is not treated
        // specially: the parameter is still added, with an empty value, and the request is sent.
        AddParam(SC::FB_FRIEND_LIST, JoinIds(_friendFBId));
        AddParam(SC::METHOD_NAME, SC::M_USER_GET_FRIEND_LIST);
        RESTApiService::Request<UserGetFriendListResponse>(urlParams, std::move(successResponse),
                                                           std::move(errorResponse));
    });
}

void RestApiMethods::GetRandomPlayer(ErrorResponse errorResponse,
                                     SuccessResponse<RandomPlayerResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::RANDOM_USER);
        RESTApiService::Request<RandomPlayerResponse>(urlParams, std::move(successResponse),
                                                      std::move(errorResponse));
    });
}

void RestApiMethods::GetCompletedLevels(int mode, ErrorResponse errorResponse,
                                        SuccessResponse<CompleteUserLevelDetails> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::MODE_TYPE, mode);
        AddParam(SC::METHOD_NAME, SC::LEVEL_COMPLETED_STATUS);
        RESTApiService::Request<CompleteUserLevelDetails>(urlParams, std::move(successResponse),
                                                          std::move(errorResponse));
    });
}

// The counterpart of GetUserFriendList: the same joined id parameter under the "set" method name.
// It takes the raw route, so the caller gets the answer text instead of a record.
void RestApiMethods::SetUserFriendList(const std::vector<std::string>& _friendFBId,
                                       ErrorResponse errorResponse, RawResponse successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::FB_FRIEND_LIST, JoinIds(_friendFBId));
        AddParam(SC::METHOD_NAME, SC::M_USER_SET_FRIEND_LIST);
        RESTApiService::Request(urlParams, std::move(successResponse), std::move(errorResponse));
    });
}

void RestApiMethods::LinkUserAccount(int type, const std::string& fbAccToken,
                                     ErrorResponse errorResponse,
                                     SuccessResponse<UserLinkAccountResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::TYPE, type);
        // The Facebook access token is what goes out under the ACCOUNT_ID name here, whereas
        // UserFacebookLogin sends its token as FACEBOOK_ACCESS_TOKEN. The two names are not
        // interchangeable.
        AddParam(SC::ACCOUNT_ID, fbAccToken);
        AddParam(SC::METHOD_NAME, SC::M_USER_LINKACCOUNT);
        RESTApiService::Request<UserLinkAccountResponse>(urlParams, std::move(successResponse),
                                                         std::move(errorResponse));
    });
}

// --------------------------------------------------------------- challenges and notifications

void RestApiMethods::UserSendChallenge(const std::string& _friendUserId, int coins, double time,
                                       int topicId, int PuzzleId, int difficultyLevel, int mode,
                                       ErrorResponse errorResponse,
                                       SuccessResponse<UserSendChallengeResponse> successResponse) {
    // The arguments are added in the order they are declared, with the method name last. Five of
    // them are ints, and three of those stand side by side, so a swapped pair at a call site
    // compiles without complaint and sends the wrong values.
    Attempt([&] {
        InitParams();
        AddParam(SC::FRIEND_USER_ID, _friendUserId);
        AddParam(SC::COIN, coins);
        AddParam(SC::CHALLENGE_TIME, time);
        AddParam(SC::TOPIC_ID, topicId);
        AddParam(SC::PUZZLE_ID, PuzzleId);
        AddParam(SC::DIFFICULTY_LEVEL, difficultyLevel);
        AddParam(SC::CHALLENGE_MODE_TYPE, mode);
        AddParam(SC::METHOD_NAME, SC::M_USER_SEND_CHALLENGE);
        RESTApiService::Request<UserSendChallengeResponse>(urlParams, std::move(successResponse),
                                                           std::move(errorResponse));
    });
}

void RestApiMethods::UserChallengeRespond(
    int challengeId, int type, ErrorResponse errorResponse,
    SuccessResponse<UserChallengeRespondResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::CHALLENGE_ID, challengeId);
        // The answer to the challenge is passed through as a plain number; no range check is made
        // here, so the caller must supply a value the backend knows.
        AddParam(SC::TYPE, type);
        AddParam(SC::METHOD_NAME, SC::M_USER_CHALLENGE_RESPOND);
        RESTApiService::Request<UserChallengeRespondResponse>(urlParams, std::move(successResponse),
                                                              std::move(errorResponse));
    });
}

void RestApiMethods::UserChallengeUpdate(int challengeID, double time, ErrorResponse errorResponse,
                                         RawResponse successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::CHALLENGE_ID, challengeID);
        // The time goes out as GAME_TIME here, while UserSendChallenge uses CHALLENGE_TIME for its
        // own. The challenge id ties this update to the challenge that UserChallengeResult later
        // asks about.
        AddParam(SC::GAME_TIME, time);
        AddParam(SC::METHOD_NAME, SC::M_USER_CHALLENGE_UPDATE);
        RESTApiService::Request(urlParams, std::move(successResponse), std::move(errorResponse));
    });
}

void RestApiMethods::UserChallengeResult(
    int challengeID, ErrorResponse errorResponse,
    SuccessResponse<UserChallengeResultResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::CHALLENGE_ID, challengeID);
        AddParam(SC::METHOD_NAME, SC::M_USER_CHALLENGE_RESULT);
        RESTApiService::Request<UserChallengeResultResponse>(urlParams, std::move(successResponse),
                                                             std::move(errorResponse));
    });
}

void RestApiMethods::GetNotification(int notificationId, ErrorResponse errorResponse,
                                     SuccessResponse<UserGetNotificationResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::NOTIFICATION_ID, notificationId);
        AddParam(SC::METHOD_NAME, SC::M_USER_GET_NOTIFICATION);
        RESTApiService::Request<UserGetNotificationResponse>(urlParams, std::move(successResponse),
                                                             std::move(errorResponse));
    });
}

// ---------------------------------------------------------------------------- coins and wallet

void RestApiMethods::UserCoinSave(int topicId, int mode, int levelId, int coins,
                                  ErrorResponse errorResponse,
                                  SuccessResponse<UserCoinSaveResponse> successResponse) {
    // The argument order and the wire order differ. UserCoinSave(3, 1, 12, 50) means topic 3, mode
    // 1, level 12 and 50 coins, and is sent as topic 3, level 12, mode 1, coin 50. Since all four
    // are ints, reordering either side without the other would go unnoticed by the compiler.
    Attempt([&] {
        InitParams();
        AddParam(SC::TOPIC_ID, topicId);
        AddParam(SC::LEVEL_ID, levelId);  // the wire puts the level before the mode
        AddParam(SC::M_LEVEL_MODE, mode);
        AddParam(SC::COIN, coins);
        AddParam(SC::METHOD_NAME, SC::M_USER_COIN_SAVE);
        RESTApiService::Request<UserCoinSaveResponse>(urlParams, std::move(successResponse),
                                                      std::move(errorResponse));
    });
}

void RestApiMethods::UserCoinUpdate(int _type, int coins, ErrorResponse errorResponse,
                                    SuccessResponse<UserCoinUpdateResponse> successResponse) {
    // The empty string stands for "no receipt", which makes the longer overload leave that
    // parameter out. Building, sending and catching failures all happen there, so no Attempt is
    // needed here.
    UserCoinUpdate(_type, coins, std::string(), std::move(errorResponse),
                   std::move(successResponse));
}

void RestApiMethods::UserCoinUpdate(int _type, int coins, const std::string& receipt,
                                    ErrorResponse errorResponse,
                                    SuccessResponse<UserCoinUpdateResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::TYPE, _type);
        AddParam(SC::COIN, coins);
        // An empty receipt means the parameter is absent from the request, not present with an
        // empty value. When there is one, it must sit between the coin count and the method name.
        if (!receipt.empty()) AddParam(SC::RECEIPT, receipt);
        AddParam(SC::METHOD_NAME, SC::M_USER_COIN_UPDATE);
        RESTApiService::Request<UserCoinUpdateResponse>(urlParams, std::move(successResponse),
                                                        std::move(errorResponse));
    });
}

void RestApiMethods::DailyReward(ErrorResponse errorResponse,
                                 SuccessResponse<UserDailyRewardResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::M_USER_DAILY_REWARD);
        RESTApiService::Request<UserDailyRewardResponse>(urlParams, std::move(successResponse),
                                                         std::move(errorResponse));
    });
}

void RestApiMethods::TransferStatus(int transactionID, ErrorResponse errorResponse,
                                    SuccessResponse<TransferResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::M_TRANSACTION_ID, transactionID);
        AddParam(SC::METHOD_NAME, SC::M_TRANSFER_STATUS);
        RESTApiService::Request<TransferResponse>(urlParams, std::move(successResponse),
                                                  std::move(errorResponse));
    });
}

void RestApiMethods::ReedemCoins(const std::string& email, const std::string& phone_no, int type,
                                 ErrorResponse errorResponse,
                                 SuccessResponse<PaytmWalletTransferResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::M_PAYTM_EMAIL, email);
        AddParam(SC::M_MOBILE_NO, phone_no);
        AddParam(SC::M_TYPE, type);
        AddParam(SC::METHOD_NAME, SC::M_WALLET_TRANSFER);
        // Second step: the envelope undecoded, then its payload as the record; the remark
        // becomes the record's message. A refused transfer (not enough coins, the daily limit,
        // a wallet number the payment service does not know ...) is a failure with its code,
        // never a transfer.
        RawCallback twoStep = [errorResponse, successResponse](const std::string& text) {
            ResponseObj envelope;
            PaytmWalletTransferResponse record;
            // Shared by both decoding steps, so the log line further down can tell which reason
            // applied whether the envelope or its payload was at fault.
            std::string why;
            const bool readable = json::DecodeText(text, envelope, &why);
            // A readable envelope with a code other than 1 or 0 is a refusal, and that code goes
            // to the caller unchanged: code 7 reports 7. Code 0 is not handed on as a reason; it
            // falls through to the next test, which accepts nothing but 1, and is reported as
            // Undecodable.
            if (readable && envelope.responseCode != 1 && envelope.responseCode != 0) {
                qv::Log("wallet.addMoney refused: " + std::to_string(envelope.responseCode) + " " +
                        envelope.responseInfo);
                RESTApiService::_InvokeFailure(errorResponse, envelope.responseCode);
                return;
            }
            // The order of the tests matters. The envelope's fields are looked at after it proved
            // readable, and the payload is decoded after its presence was checked, so record is
            // filled in when the last test runs. Past this block the code is 1 and the record is
            // complete.
            if (!readable || envelope.responseCode != 1 || !envelope.responseMsg.present ||
                !json::DecodeText(envelope.responseMsg.text, record, &why)) {
                qv::Log("wallet.addMoney answer could not be decoded: " +
                        (why.empty() ? std::string("no payload") : why));
                RESTApiService::_InvokeFailure(errorResponse, BadRequestType::Undecodable);
                return;
            }
            // Set after the payload was decoded, so the envelope's remark is what the caller sees
            // even if the payload carried a message of its own.
            record.TransactionMsg = envelope.responseInfo;
            // The success callback may be empty; the decoded record is then dropped without a
            // failure being reported.
            if (successResponse) successResponse(record);
        };
        // The raw transport is used because the typed one would hand over a record without this
        // two-step treatment. errorResponse is passed here for failures of the request itself,
        // while the copy inside twoStep reports answers that arrived but were refused or
        // unreadable.
        RESTApiService::Request(urlParams, std::move(twoStep), errorResponse);
    });
}

// ------------------------------------------------------------- advertising and configuration

void RestApiMethods::AdPlayed(ErrorResponse errorResponse, RawResponse successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::M_AD_PLAYED);
        RESTApiService::Request(urlParams, std::move(successResponse), std::move(errorResponse));
    });
}

void RestApiMethods::GetCustomAd(ErrorResponse errorResponse,
                                 SuccessResponse<CustomAdResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::GET_CUSTOM_AD);
        RESTApiService::Request<CustomAdResponse>(urlParams, std::move(successResponse),
                                                  std::move(errorResponse));
    });
}

void RestApiMethods::UpdateCustomAd(int adId, int type, ErrorResponse errorResponse,
                                    SuccessResponse<AdUpdateResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::UPDATE_CUSTOMAD_VIEWS);  // first here, by the wire form
        AddParam(SC::CUSTOM_ADID_UPDATE, adId);
        AddParam(SC::CLICKS_OR_VIEW_UPDATE, type);
        // A constant, not an argument: the caller chooses the ad and the type, and each call
        // reports the same 1.
        AddParam(SC::NO_VIEW_CLICK, 1);
        RESTApiService::Request<AdUpdateResponse>(urlParams, std::move(successResponse),
                                                  std::move(errorResponse));
    });
}

void RestApiMethods::GetGameConfig(ErrorResponse errorResponse,
                                   SuccessResponse<UserVersionChecker> successResponse) {
    Attempt([&] {
        // Starts from the pre-login form, as the two login calls do, unlike the other calls in
        // this group.
        InitPreLoginParams();
        AddParam(SC::METHOD_NAME, SC::VERSION_CHECK);
        RESTApiService::Request<UserVersionChecker>(urlParams, std::move(successResponse),
                                                    std::move(errorResponse));
    });
}

void RestApiMethods::WatchAdsStatus(ErrorResponse errorResponse,
                                    SuccessResponse<WatchAdsStatusResponse> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::M_WATCH_AD_STATUS);
        RESTApiService::Request<WatchAdsStatusResponse>(urlParams, std::move(successResponse),
                                                        std::move(errorResponse));
    });
}

void RestApiMethods::GetMasterList(const std::string& place, ErrorResponse errorResponse,
                                   SuccessResponse<Regions> successResponse) {
    Attempt([&] {
        InitParams();
        AddParam(SC::METHOD_NAME, SC::GET_USER_LOCATION_ID);  // first here, by the wire form
        // The place is sent as the caller gave it, with no check for an empty string; the answer
        // is decoded as Regions.
        AddParam(SC::CURRENT_LOC_ID, place);
        RESTApiService::Request<Regions>(urlParams, std::move(successResponse),
                                         std::move(errorResponse));
    });
}

// -------------------------------------------------------------------- profile-picture upload

std::vector<qv::MultipartPart> RestApiMethods::BuildProfilePictureForm(
    const std::string& userName, const std::string& fbToken, const std::string& pngBytes) const {
    // The form is built apart from urlParams, so making one does not disturb the shared parameter
    // list. The order of the vector is the order of the parts, which is why the file sits between
    // the text fields and the method name.
    std::vector<qv::MultipartPart> form;
    auto field = [&form](std::string_view name, std::string value) {
        // The two empty members are the file name and the content type, which a plain text field
        // does not have. The value is taken by copy and moved into the part, so the caller's
        // string is left alone.
        form.push_back({std::string(name), std::move(value), {}, {}});
    };
    field(SC::APPLICATION_KEY_PARAM, SC::APPLICATION_KEY());
    // The user id and the access token are read from the preferences at the moment the form is
    // built, so they must have been stored before an upload is started.
    field(SC::USER_ID, Prefs::Get(PrefKeys::userId));
    field(SC::ACCESS_TOKEN, Prefs::Get(PrefKeys::accessToken));
    field(SC::USERNAME, userName);
    field(SC::FACEBOOK_ACCESS_TOKEN, fbToken);
    // Pushed directly because the helper above leaves the file name and type empty. The bytes are
    // copied unchanged and always labelled image/png under a fixed file name, so the caller must
    // already have encoded the picture as PNG.
    form.push_back({std::string(SC::FB_PROFILE_PIC), pngBytes, "profile.png", "image/png"});
    field(SC::METHOD_NAME, std::string(SC::M_USER_UPDATE));
    return form;
}

void RestApiMethods::UploadProfilePicture(const std::string& userName, const std::string& fbToken,
                                          const std::string& pngBytes,
                                          std::function<void(const qv::HttpResponse&)> done) {
    Attempt([&] {
        // Goes straight to the connector, not through RESTApiService, so the answer is not decoded
        // here. The form is built as an argument inside Attempt: if that throws, nothing is posted
        // and `done` is not called.
        RESTApiConnector::Get().PostForm(
            SC::BASE_URL(), BuildProfilePictureForm(userName, fbToken, pngBytes),
            [done = std::move(done)](const qv::HttpResponse& r) {
                // Any one of the three signs counts as a failure. The error text is preferred for
                // the log; if it is empty the status is used, so a 500 without text logs "Error
                // during upload: HTTP status 500". The else branch means the transfer worked; what
                // the backend says in the body is not examined.
                if (r.networkError || r.httpError || !r.error.empty())
                    qv::Log(
                        "Error during upload: " +
                        (r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error));
                else
                    qv::Log("upload done :" + qv::MaskCredentials(r.body));
                // Runs after a failure as well as after a success, so the receiver has to check
                // the response itself. The test is needed because the default argument is an empty
                // function, and calling one throws std::bad_function_call.
                if (done) done(r);
            });
    });
}

}  // namespace com::Quorvelle::RESTApi
