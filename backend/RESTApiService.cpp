// The transport of every backend call.
//
// What a caller gets (typed calls):
//   probe fails                     onFailure(NoInternet); NoInternetPopUp shown, LoadingPanel
//   hidden network error, HTTP >= 400,     onFailure(SomethingWentWrong)
//     error text, time-out
//   HTTP 204 or responseCode 204    nothing; HandleAuth shown, LoadingPanel hidden
//   responseMsg missing or null     onFailure(SomethingWentWrong)
//   responseCode not 1, payload     onFailure(responseCode)
//   responseCode 1, the record      onFailure(SomethingWentWrong)
//     lacks a required member
//   answer not decodable            onFailure(-1); LoadingPanel hidden
// A raw call hands any answer that arrives to its callback unchecked. The probe runs beside the
// request, so an unreachable backend reports twice: NoInternet and SomethingWentWrong.
#include "backend/RESTApiService.h"

#include "backend/ConnectionManager.h"
#include "backend/HandleAuth.h"
#include "backend/PercentEncoding.h"
#include "backend/RESTApiConnector.h"
#include "backend/ServerConstants.h"
#include "platform/Log.h"
#include "ui/LoadingPanel.h"
#include "ui/NoInternetPopUp.h"
#include "ui/ScreenManager.h"

namespace com::Quorvelle::RESTApi {

RESTApiConnector* RESTApiService::communicator = nullptr;

void RESTApiService::_ServiceInit() {
    communicator = &RESTApiConnector::Get();
}

void RESTApiService::Request(const UrlParams& params, RawCallback onCallback,
                             FailureCallback onFailure) {
    StartProbe(onFailure);
    Send(
        params,
        [onCallback = std::move(onCallback)](const qv::HttpResponse& request) {
            if (onCallback) onCallback(request.body);
        },
        onFailure);
}

std::string RESTApiService::_GetBaseURL() {
    return Server::ServerConstants::BASE_URL();
}

std::string RESTApiService::_ConstructParams(const UrlParams& params) {
    std::string query;
    for (const auto& [key, value] : params.pairs()) {
        query += key;
        query += '=';
        query += PercentEncode(value);
        query += '&';
    }
    if (!query.empty() && query.back() == '&') query.pop_back();
    return query;
}

void RESTApiService::_InvokeFailure(const FailureCallback& onFailure, BadRequestType reason) {
    if (onFailure) onFailure(reason);
}

void RESTApiService::StartProbe(const FailureCallback& onFailure) {
    ConnectionManager::Get().CheckConnection([onFailure](bool reachable) {
        if (reachable) return;
        if (ScreenManager* screens = ScreenManager::Instance())
            screens->ActivateScreen<NoInternetPopUp>();
        HideLoadingPanel();
        _InvokeFailure(onFailure, BadRequestType::NoInternet);
    });
}

void RESTApiService::Send(const UrlParams& params, CompletionHandler onComplete,
                          const FailureCallback& onFailure) {
    const std::string url = _GetBaseURL() + _ConstructParams(params);
    if (!communicator || communicator != RESTApiConnector::Instance()) _ServiceInit();
    communicator->Request(url, std::move(onComplete), onFailure);
}

void RESTApiService::EndWithInvalidAuth() {
    qv::Log("REST answer: the login is no longer valid");
    ShowHandleAuth();
    HideLoadingPanel();
}

void RESTApiService::EndUndecodable(const FailureCallback& onFailure, const std::string& why) {
    qv::Log("REST answer could not be decoded: " + why);
    HideLoadingPanel();
    _InvokeFailure(onFailure, BadRequestType::Undecodable);
}

void RESTApiService::EndIncomplete(const FailureCallback& onFailure, const std::string& why) {
    qv::Log("REST answer is malformed: " + why);
    _InvokeFailure(onFailure, BadRequestType::SomethingWentWrong);
}

}  // namespace com::Quorvelle::RESTApi
