// RestApiMethods: the catalogue of backend calls, one method per call. Each method fills the
// shared parameter list (authenticated or pre-login form, own parameters in wire order), sends it
// through the typed or the raw transport, and returns at once; later exactly one callback normally
// runs (RESTApiService.cpp lists the exceptions). A method that fails while building its request
// logs "CATCH" and sends nothing; neither callback runs.
//
// Every method takes its own arguments, then `errorResponse` (the failure reason) and
// `successResponse` (the decoded record, or the answer text of a raw call).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/BaseService.h"
#include "backend/RequestCallbacks.h"
#include "backend/ResponseRecords.h"

namespace com::Quorvelle::RESTApi {

using ErrorResponse = FailureCallback;
template <class T>
using SuccessResponse = SuccessCallback<T>;
using RawResponse = RawCallback;

class RestApiMethods : public ServerData::BaseService {
  public:
    // The one instance, created on first use.
    static RestApiMethods& getInstance();

    // --- user and account
    void GetUserLogin(int type, const std::string& deviceToken, ErrorResponse errorResponse,
                      SuccessResponse<UserLoginResponse> successResponse);
    void UserFacebookLogin(int type, const std::string& name, const std::string& fbToken,
                           ErrorResponse errorResponse,
                           SuccessResponse<UserLoginResponse> successResponse);
    void GetUserDetail(ErrorResponse errorResponse,
                       SuccessResponse<UserGetDetailResponse> successResponse);
    void GetFriendDetail(const std::string& friendUserId, ErrorResponse errorResponse,
                         SuccessResponse<UserGetDetailResponse> successResponse);
    void UpdatePushToken(const std::string& token, ErrorResponse errorResponse,
                         RawResponse successResponse);
    void GetUserFriendList(const std::vector<std::string>& _friendFBId, ErrorResponse errorResponse,
                           SuccessResponse<UserGetFriendListResponse> successResponse);
    void GetRandomPlayer(ErrorResponse errorResponse,
                         SuccessResponse<RandomPlayerResponse> successResponse);
    void GetCompletedLevels(int mode, ErrorResponse errorResponse,
                            SuccessResponse<CompleteUserLevelDetails> successResponse);
    void SetUserFriendList(const std::vector<std::string>& _friendFBId, ErrorResponse errorResponse,
                           RawResponse successResponse);
    void LinkUserAccount(int type, const std::string& fbAccToken, ErrorResponse errorResponse,
                         SuccessResponse<UserLinkAccountResponse> successResponse);

    // --- challenges and notifications (times are seconds)
    void UserSendChallenge(const std::string& _friendUserId, int coins, double time, int topicId,
                           int PuzzleId, int difficultyLevel, int mode, ErrorResponse errorResponse,
                           SuccessResponse<UserSendChallengeResponse> successResponse);
    void UserChallengeRespond(int challengeId, int type, ErrorResponse errorResponse,
                              SuccessResponse<UserChallengeRespondResponse> successResponse);
    void UserChallengeUpdate(int challengeID, double time, ErrorResponse errorResponse,
                             RawResponse successResponse);
    void UserChallengeResult(int challengeID, ErrorResponse errorResponse,
                             SuccessResponse<UserChallengeResultResponse> successResponse);
    void GetNotification(int notificationId, ErrorResponse errorResponse,
                         SuccessResponse<UserGetNotificationResponse> successResponse);

    // --- coins and wallet
    void UserCoinSave(int topicId, int mode, int levelId, int coins, ErrorResponse errorResponse,
                      SuccessResponse<UserCoinSaveResponse> successResponse);
    void UserCoinUpdate(int _type, int coins, ErrorResponse errorResponse,
                        SuccessResponse<UserCoinUpdateResponse> successResponse);
    // The credit of a bought coin pack: type 1 with the store's `receipt` after `coin`.
    void UserCoinUpdate(int _type, int coins, const std::string& receipt,
                        ErrorResponse errorResponse,
                        SuccessResponse<UserCoinUpdateResponse> successResponse);
    void DailyReward(ErrorResponse errorResponse,
                     SuccessResponse<UserDailyRewardResponse> successResponse);
    void TransferStatus(int transactionID, ErrorResponse errorResponse,
                        SuccessResponse<TransferResponse> successResponse);
    // Raw transport, then a two-step decode; an answer that cannot be read reports -1.
    void ReedemCoins(const std::string& email, const std::string& phone_no, int type,
                     ErrorResponse errorResponse,
                     SuccessResponse<PaytmWalletTransferResponse> successResponse);

    // --- advertising and configuration
    void AdPlayed(ErrorResponse errorResponse, RawResponse successResponse);
    void GetCustomAd(ErrorResponse errorResponse,
                     SuccessResponse<CustomAdResponse> successResponse);
    void UpdateCustomAd(int adId, int type, ErrorResponse errorResponse,
                        SuccessResponse<AdUpdateResponse> successResponse);
    void GetGameConfig(ErrorResponse errorResponse,
                       SuccessResponse<UserVersionChecker> successResponse);
    void WatchAdsStatus(ErrorResponse errorResponse,
                        SuccessResponse<WatchAdsStatusResponse> successResponse);
    void GetMasterList(const std::string& place, ErrorResponse errorResponse,
                       SuccessResponse<Regions> successResponse);

    // --- the profile-picture upload (multipart POST to the bare endpoint)
    // The form, in wire order: applicationKey, user_id, access_token (from the preferences),
    // user_name, facebook_access_token, the file part profile_picture, methodName.
    std::vector<qv::MultipartPart> BuildProfilePictureForm(const std::string& userName,
                                                           const std::string& fbToken,
                                                           const std::string& pngBytes) const;
    // Posts the form; logs "upload done :" and the answer, or "Error during upload: " and the
    // error, then hands the finished request to `done` (which may be empty).
    void UploadProfilePicture(const std::string& userName, const std::string& fbToken,
                              const std::string& pngBytes,
                              std::function<void(const qv::HttpResponse&)> done = {});

    // Joins ids with "," (no trailing comma).
    static std::string JoinIds(const std::vector<std::string>& ids);

  private:
    RestApiMethods() = default;
};

}  // namespace com::Quorvelle::RESTApi
