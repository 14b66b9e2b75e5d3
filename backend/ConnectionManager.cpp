// The connectivity probe.
#include "backend/ConnectionManager.h"

#include <exception>
#include <memory>
#include <optional>

#include "backend/ServerConstants.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace {
// Tests whether the backend answers and remembers the latest result. Get adds a component whose
// Awake stores it in this pointer, and OnDestroy empties the pointer so that a later Get can build
// a new one. CheckConnection runs a coroutine that waits for the response over several frames,
// then reports it.
ConnectionManager* registered = nullptr;
}

ConnectionManager* ConnectionManager::Instance() {
    return registered;
}

ConnectionManager& ConnectionManager::Get() {
    if (registered) return *registered;
    qv::Node& node = qv::Engine::Get().persistentRoot().Add("ConnectionManager");
    return node.AddComponent<ConnectionManager>();
}

void ConnectionManager::Awake() {
    if (registered && registered != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    registered = this;
}

void ConnectionManager::OnDestroy() {
    // A duplicate being destroyed must not unregister the first instance.
    if (registered == this) registered = nullptr;
}

void ConnectionManager::CheckConnection(std::function<void(bool)> callback) {
    if (StartCoroutine(checkInternetConnection(std::move(callback))) == 0 && !isActiveAndEnabled())
        qv::Log("connectivity probe dropped: the connection manager is not active");
}

qv::Routine ConnectionManager::checkInternetConnection(std::function<void(bool)> callback) {
    // 1. GET the bare endpoint with the client's default time-out.
    auto finished = std::make_shared<std::optional<qv::HttpResponse>>();
    // The handler shares ownership of the result slot, so a response that arrives after the
    // routine has ended still has somewhere valid to write.
    engine().http().Get(com::Quorvelle::Server::ServerConstants::BASE_URL(), 0,
                        [finished](const qv::HttpResponse& r) { *finished = r; });
    co_await qv::WaitUntil([state = finished.get()] { return state->has_value(); });

    // 2. Any error means unreachable; 3. otherwise reachable.
    const qv::HttpResponse& r = **finished;
    const bool reachable = !r.networkError && !r.httpError && r.error.empty();
    // Set before the callback runs, so code called from there already reads this probe's result.
    isConnectionAvailable = reachable;
    // A std::exception from the callback is logged here and does not leave the routine.
    try {
        if (callback) callback(reachable);
    } catch (const std::exception& e) {
        qv::Log(std::string("CATCH in a connectivity callback: ") + e.what());
    }
}
