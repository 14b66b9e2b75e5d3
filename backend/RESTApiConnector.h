// RESTApiConnector: the one component that owns the running backend requests. It lives on a node
// of its own under the engine's persistent root (created on first use, kept across scene loads;
// a later duplicate removes itself). Each request is awaited by a routine of this component, so
// its completion and failure callbacks run on the main thread from the frame loop.
#pragma once

#include <string>
#include <vector>

#include "backend/RequestCallbacks.h"
#include "platform/Component.h"
#include "platform/Http.h"
#include "platform/Routine.h"

namespace com::Quorvelle::RESTApi {

class RESTApiConnector : public qv::Component {
  public:
    static constexpr double kDefaultTimeoutSeconds = 30;

    // The single instance, created on first use.
    static RESTApiConnector& Get();
    // The single instance, or null when none exists yet.
    static RESTApiConnector* Instance();

    // Time-out of every request (a setting; tests lower it).
    double timeoutSeconds = kDefaultTimeoutSeconds;

    // Sends a GET of `url` and reports once: `onComplete` with the finished request, or
    // `onFailure(SomethingWentWrong)` on a network error, an HTTP error status, any error text
    // or the time-out.
    void Request(std::string url, CompletionHandler onComplete, FailureCallback onFailure);
    // Sends a multipart POST and hands the finished request, failed or not, to `onDone`.
    void PostForm(std::string url, std::vector<qv::MultipartPart> parts, CompletionHandler onDone);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    qv::Routine _WaitForRequest(std::string url, CompletionHandler onComplete,
                                FailureCallback onFailure);
    qv::Routine WaitForPost(std::string url, std::vector<qv::MultipartPart> parts,
                            CompletionHandler onDone);
};

}  // namespace com::Quorvelle::RESTApi
