// The typed half of RESTApiService (templates over the response record). It brings in the JSON
// mapper, so only sources that send typed calls include it.
#pragma once

#include <utility>

#include "backend/EnvelopeDecoder.h"
#include "backend/RESTApiService.h"

namespace com::Quorvelle::RESTApi {

template <class T>
void RESTApiService::Request(const UrlParams& params, SuccessCallback<T> onSuccess,
                             FailureCallback onFailure) {
    StartProbe(onFailure);
    Send(
        params,
        [onSuccess = std::move(onSuccess), onFailure](const qv::HttpResponse& request) {
            if (request.status == 204) {  // no content: the login is no longer valid
                EndWithInvalidAuth();
                return;
            }
            _GetResponse<T>(request, onSuccess, onFailure);
        },
        onFailure);
}

template <class T>
void RESTApiService::_GetResponse(const qv::HttpResponse& request,
                                  const SuccessCallback<T>& onSuccess,
                                  const FailureCallback& onFailure) {
    DecodedEnvelope<T> answer = DecodeEnvelope<T>(request.body);
    switch (answer.outcome) {
        case EnvelopeOutcome::InvalidAuth:
            EndWithInvalidAuth();
            return;
        case EnvelopeOutcome::NoPayload:
            _InvokeFailure(onFailure, BadRequestType::SomethingWentWrong);
            return;
        case EnvelopeOutcome::ServerCode:
            _InvokeFailure(onFailure, answer.code);
            return;
        case EnvelopeOutcome::Success:
            if (onSuccess) onSuccess(answer.record);
            return;
        case EnvelopeOutcome::Undecodable:
            EndUndecodable(onFailure, answer.error);
            return;
        case EnvelopeOutcome::Incomplete:
            EndIncomplete(onFailure, answer.error);
            return;
    }
}

}  // namespace com::Quorvelle::RESTApi
