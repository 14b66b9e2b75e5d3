// The connector's request routines.
#include "backend/RESTApiConnector.h"

#include <exception>
#include <memory>
#include <optional>

#include "backend/RESTApiService.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace com::Quorvelle::RESTApi {
namespace {

// Set by Awake and cleared by OnDestroy. Get and Instance only read it, so both follow the
// component's life and not the first call.
RESTApiConnector* registered = nullptr;

// One sign is enough. Error text alone makes a request fail even when its status is 200.
bool Failed(const qv::HttpResponse& r) {
    return r.networkError || r.httpError || !r.error.empty();
}

// The transport's own text wins. With empty text and status 503 the result is "HTTP status 503".
std::string Describe(const qv::HttpResponse& r) {
    if (!r.error.empty()) return r.error;
    return "HTTP status " + std::to_string(r.status);
}

// Runs a caller's handler; a throwing handler is logged instead of ending the frame loop.
template <class Fn>
void Guarded(const char* what, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        qv::Log(std::string("CATCH in ") + what + ": " + e.what());
    } catch (...) {
        qv::Log(std::string("CATCH in ") + what);
    }
}

}  // namespace

RESTApiConnector& RESTApiConnector::Get() {
    if (registered) return *registered;
    qv::Node& node = qv::Engine::Get().persistentRoot().Add("RESTApiConnector");
    return node.AddComponent<RESTApiConnector>();
}

RESTApiConnector* RESTApiConnector::Instance() {
    return registered;
}

void RESTApiConnector::Awake() {
    if (registered && registered != this) {
        // Returning before the assignment leaves the first instance registered, and the
        // duplicate's OnDestroy then finds that `registered` is not itself and leaves it alone.
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    registered = this;
}

void RESTApiConnector::OnDestroy() {
    if (registered == this) registered = nullptr;
    // The service keeps its own copy of the pointer. Clearing it here makes the next Send call
    // _ServiceInit instead of using a destroyed connector.
    if (RESTApiService::communicator == this) RESTApiService::communicator = nullptr;
}

void RESTApiConnector::Request(std::string url, CompletionHandler onComplete,
                               FailureCallback onFailure) {
    // A zero result alone is not logged; the component must also be inactive. On that path neither
    // callback is called from here, so the caller hears nothing.
    if (StartCoroutine(
            _WaitForRequest(std::move(url), std::move(onComplete), std::move(onFailure))) == 0 &&
        !isActiveAndEnabled())
        qv::Log("REST request dropped: the connector is not active");
}

void RESTApiConnector::PostForm(std::string url, std::vector<qv::MultipartPart> parts,
                                CompletionHandler onDone) {
    if (StartCoroutine(WaitForPost(std::move(url), std::move(parts), std::move(onDone))) == 0 &&
        !isActiveAndEnabled())
        qv::Log("REST upload dropped: the connector is not active");
}

// The parameters are taken by value because the coroutine frame outlives the call to Request;
// references to the caller's strings or handlers could dangle after the first suspension.
qv::Routine RESTApiConnector::_WaitForRequest(std::string url, CompletionHandler onComplete,
                                              FailureCallback onFailure) {
    // 1. Send the GET with the time-out and wait for it without blocking the frame loop.
    qv::LogDetail("REST GET " + qv::MaskCredentials(url));
    // The HTTP callback and this routine share the slot. If the routine is destroyed while
    // waiting, a late answer still writes to live memory.
    auto finished = std::make_shared<std::optional<qv::HttpResponse>>();
    engine().http().Get(url, timeoutSeconds,
                        [finished](const qv::HttpResponse& r) { *finished = r; });
    // The raw pointer is enough here because `finished` in the coroutine frame keeps the slot
    // alive for as long as the wait lasts.
    co_await qv::WaitUntil([state = finished.get()] { return state->has_value(); });
    const qv::HttpResponse& request = **finished;

    // 2. Any transport failure is SomethingWentWrong; 3. otherwise the completion handler.
    if (Failed(request)) {
        qv::Log("REST request failed: " + qv::MaskCredentials(Describe(request)));
        Guarded("a request failure callback", [&] {
            RESTApiService::_InvokeFailure(onFailure, BadRequestType::SomethingWentWrong);
        });
        co_return;
    }
    // An exception from onComplete is only logged. It does not lead to onFailure, so a handler
    // that throws midway leaves its caller without a further report.
    Guarded("a request completion", [&] {
        if (onComplete) onComplete(request);
    });
}

qv::Routine RESTApiConnector::WaitForPost(std::string url, std::vector<qv::MultipartPart> parts,
                                          CompletionHandler onDone) {
    qv::LogDetail("REST POST " + qv::MaskCredentials(url));
    auto finished = std::make_shared<std::optional<qv::HttpResponse>>();
    engine().http().PostMultipart(url, parts, timeoutSeconds,
                                  [finished](const qv::HttpResponse& r) { *finished = r; });
    co_await qv::WaitUntil([state = finished.get()] { return state->has_value(); });
    // Failed is not consulted here, so onDone has to look at networkError, httpError and error
    // itself before it relies on the body.
    Guarded("an upload completion", [&] {
        if (onDone) onDone(**finished);
    });
}

}  // namespace com::Quorvelle::RESTApi
