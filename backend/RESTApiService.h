// RESTApiService: how one backend call travels. It starts the connectivity probe beside the
// request, builds the URL from the parameter list, hands it to the connector, and turns every
// outcome into exactly the callbacks the caller is owed (see the failure rules in
// RESTApiService.cpp). All static; everything runs on the main thread.
#pragma once

#include <string>

#include "backend/BadRequestType.h"
#include "backend/RequestCallbacks.h"
#include "backend/UrlParams.h"
#include "platform/Http.h"

namespace com::Quorvelle::RESTApi {

class RESTApiConnector;

class RESTApiService {
  public:
    // The one connector, set by _ServiceInit (and on first use if the wiring did not call it).
    static RESTApiConnector* communicator;
    static void _ServiceInit();

    // Typed call: the answer's payload is decoded as T. Defined in RESTApiServiceTyped.h, which
    // the sources that send typed calls include. Throws (before anything is sent, but after the
    // probe started) when a parameter value cannot be encoded.
    template <class T>
    static void Request(const UrlParams& params, SuccessCallback<T> onSuccess,
                        FailureCallback onFailure);
    // Raw call: the answer text goes to `onCallback` unchecked.
    static void Request(const UrlParams& params, RawCallback onCallback, FailureCallback onFailure);

    static std::string _GetBaseURL();
    // key=value pairs in order, values percent-encoded, joined by "&".
    static std::string _ConstructParams(const UrlParams& params);
    // Unwraps a typed answer and calls the callback it leads to. Defined in RESTApiServiceTyped.h.
    template <class T>
    static void _GetResponse(const qv::HttpResponse& request, const SuccessCallback<T>& onSuccess,
                             const FailureCallback& onFailure);
    static void _InvokeFailure(const FailureCallback& onFailure, BadRequestType reason);

  private:
    // Step 1 of every call: the probe, whose failure shows NoInternetPopUp, hides LoadingPanel
    // and reports NoInternet.
    static void StartProbe(const FailureCallback& onFailure);
    // Steps 2 and 3: URL, then the connector.
    static void Send(const UrlParams& params, CompletionHandler onComplete,
                     const FailureCallback& onFailure);
    // The expired-login ending: HandleAuth shown, LoadingPanel hidden, no callback.
    static void EndWithInvalidAuth();
    // An undecodable answer: LoadingPanel hidden, failure -1.
    static void EndUndecodable(const FailureCallback& onFailure, const std::string& why);
    // A success whose record lacks what it must carry: failure SomethingWentWrong, as for an
    // answer without its payload.
    static void EndIncomplete(const FailureCallback& onFailure, const std::string& why);
};

}  // namespace com::Quorvelle::RESTApi
