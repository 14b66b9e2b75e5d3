// Percent-encoding of URL pieces for the platform's own requests (the development services'
// addresses): every byte outside RFC 3986's unreserved set is written as %XX, so any UTF-8 text
// can travel in a query.
#pragma once

#include <string>
#include <string_view>

namespace qv {

std::string PercentEncode(std::string_view text);

}  // namespace qv
