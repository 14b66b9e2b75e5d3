// The unused location lookup.
#include "backend/GetLocation.h"

#include "backend/JsonMapper.h"
#include "platform/Engine.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace {
// Fetches GeoData with a single GET and decodes it by the record's field list. A failure at one of
// the steps is logged and ends the lookup without calling the callback, so a caller must not wait
// for an answer. The instance registers itself in Awake and withdraws in OnDestroy.
GetLocation* registered = nullptr;
}

std::string GetLocation::serviceUrl;

GetLocation& GetLocation::Get() {
    if (registered) return *registered;
    return qv::Engine::Get().persistentRoot().Add("GetLocation").AddComponent<GetLocation>();
}

void GetLocation::Awake() {
    if (registered && registered != this) {
        node().Destroy();
        return;
    }
    registered = this;
}

void GetLocation::OnDestroy() {
    if (registered == this) registered = nullptr;
}

void GetLocation::GetMyIpData(std::function<void(const GeoData&)> callback) {
    if (serviceUrl.empty()) {
        qv::Log("location lookup: no service is configured");
        return;
    }
    // The handler owns the callback and captures nothing of this component.
    engine().http().Get(serviceUrl, 0, [callback = std::move(callback)](const qv::HttpResponse& r) {
        if (r.networkError || r.httpError || !r.error.empty()) {
            qv::Log("location lookup failed: " +
                    (r.error.empty() ? "HTTP status " + std::to_string(r.status) : r.error));
            return;
        }
        // Members absent from the answer keep these defaults, so a latitude of 0 can also mean
        // that none was sent.
        GeoData data;
        std::string why;
        if (!com::Quorvelle::RESTApi::json::DecodeText(r.body, data, &why)) {
            qv::Log("location lookup: unreadable answer: " + why);
            return;
        }
        if (callback) callback(data);
    });
}
