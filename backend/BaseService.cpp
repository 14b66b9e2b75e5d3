// Filling the shared parameter list.
#include "backend/BaseService.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "backend/ServerConstants.h"
#include "session/PreferenceKeys.h"

namespace com::Quorvelle::ServerData {

using com::Quorvelle::Server::ServerConstants;

// Fills the one parameter list that a call sends. Both Init methods empty it first, because adding
// a key that is already present throws and the previous call's keys would collide. The AddParam
// overloads turn their value into text and end in urlParams.Add.
void BaseService::InitParams() {
    urlParams.Clear();
    AddBasicParams();
}

void BaseService::AddBasicParams() {
    AddParam(ServerConstants::APPLICATION_KEY_PARAM, ServerConstants::APPLICATION_KEY());
    AddParam(ServerConstants::USER_ID, Prefs::Get(PrefKeys::userId));
    AddParam(ServerConstants::ACCESS_TOKEN, Prefs::Get(PrefKeys::accessToken));
}

void BaseService::InitPreLoginParams() {
    urlParams.Clear();
    AddParam(ServerConstants::APPLICATION_KEY_PARAM, ServerConstants::APPLICATION_KEY());
}

void BaseService::AddParam(std::string_view key, std::string_view value) {
    urlParams.Add(key, value);
}

void BaseService::AddParam(std::string_view key, const char* value) {
    // Must precede the conversion to string_view, which is undefined for a null pointer.
    if (!value)
        throw std::invalid_argument("the parameter \"" + std::string(key) + "\" has no value");
    urlParams.Add(key, value);
}

void BaseService::AddParam(std::string_view key, std::int32_t value) {
    urlParams.Add(key, std::to_string(value));
}

void BaseService::AddParam(std::string_view key, std::int64_t value) {
    urlParams.Add(key, std::to_string(value));
}

void BaseService::AddParam(std::string_view key, double value) {
    if (!std::isfinite(value))
        throw std::invalid_argument("the parameter \"" + std::string(key) + "\" is not finite");
    // The shortest decimal text that reads back as the same number, never in exponent form.
    char buffer[400];
    // A finite double takes fewer than 340 characters in this form, so the buffer is large enough;
    // 1e21 becomes 1 followed by 21 zeros.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars writes no terminating NUL, so the length comes from result.ptr.
    urlParams.Add(key, std::string_view(buffer, static_cast<size_t>(result.ptr - buffer)));
}

}  // namespace com::Quorvelle::ServerData
