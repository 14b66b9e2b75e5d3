// The ordered, duplicate-free parameter list of a call.
#include "backend/UrlParams.h"

#include <stdexcept>

namespace com::Quorvelle::RESTApi {

// Keeps parameters in insertion order. Add scans the whole list for an exact key match first, so a
// repeated key throws before anything changes and the earlier value stays.
void UrlParams::Add(std::string_view key, std::string_view value) {
    if (Contains(key))
        throw std::invalid_argument("the parameter \"" + std::string(key) + "\" is already set");
    pairs_.emplace_back(std::string(key), std::string(value));
}

bool UrlParams::Contains(std::string_view key) const {
    for (const Pair& p : pairs_)
        if (p.first == key) return true;
    return false;
}

}  // namespace com::Quorvelle::RESTApi
