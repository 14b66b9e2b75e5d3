// Lookups on a parsed request.
#include "server/HttpMessage.h"

namespace quorvelle::server {

void HttpRequest::Clear() {
    method.clear();
    target.clear();
    path.clear();
    query.clear();
    headers.clear();
    body.clear();
    // clear() keeps the capacity, so without this a connection that once took a 1 MB body would
    // hold that memory until it ends.
    if (body.capacity() > 64 * 1024) body.shrink_to_fit();  // an upload's room is not kept
    remoteAddress.clear();
    matches.clear();
    params.clear();
}

// Compares byte for byte, so `name` must already be in lower case. The pointer goes stale at
// Clear() or when headers grows.
const std::string* HttpRequest::Header(std::string_view name) const {
    for (const auto& [key, value] : headers)
        if (key == name) return &value;
    return nullptr;
}

std::size_t HttpRequest::ParamCount(std::string_view key) const {
    std::size_t n = 0;
    for (const auto& [k, v] : params)
        if (k == key) ++n;
    return n;
}

std::string HttpRequest::Param(std::string_view key) const {
    for (const auto& [k, v] : params)
        if (k == key) return v;
    return {};
}

}  // namespace quorvelle::server
