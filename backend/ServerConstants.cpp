// The endpoint and application key settings.
#include "backend/ServerConstants.h"

namespace com::Quorvelle::Server {
namespace {

// Keeps the endpoint URL and key in one process-wide record, which Configure overwrites and the
// two getters return by reference, so a reference taken earlier shows the new values after another
// Configure.
struct Settings {
    std::string baseUrl;
    std::string applicationKey;
};

Settings& Current() {
    static Settings settings;
    return settings;
}

}  // namespace

void ServerConstants::Configure(std::string_view serverBase, std::string_view applicationKey) {
    while (!serverBase.empty() && serverBase.back() == '/')
        serverBase.remove_suffix(1);
    Settings& s = Current();
    // An address that is empty or only slashes leaves the URL empty; "host//" becomes "host", the
    // path and "?".
    s.baseUrl = serverBase.empty() ? std::string()
                                   : std::string(serverBase) + std::string(ENDPOINT_PATH) + "?";
    s.applicationKey = std::string(applicationKey);
}

const std::string& ServerConstants::BASE_URL() {
    return Current().baseUrl;
}

const std::string& ServerConstants::APPLICATION_KEY() {
    return Current().applicationKey;
}

}  // namespace com::Quorvelle::Server
