// Percent-encoding of query values (RFC 3986): the unreserved characters A-Z a-z 0-9 - . _ ~
// stay as they are; every other byte of the value's UTF-8 text is written as %XX (upper-case hex).
#pragma once

#include <string>
#include <string_view>

namespace com::Quorvelle::RESTApi {

// Encodes `value`. Throws std::invalid_argument when `value` is not well-formed UTF-8 (such a
// value cannot be sent as text; the request that carries it is dropped).
std::string PercentEncode(std::string_view value);

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsWellFormedUtf8(std::string_view text);

}  // namespace com::Quorvelle::RESTApi
