// Server log lines on stderr: one access line per request (credentials masked) and
// diagnostics. Lines are written whole under a lock so threads never interleave them.
#pragma once

#include <string>
#include <string_view>

namespace quorvelle::server {

// Writes one line to stderr.
void LogLine(std::string_view line);

// The request target with the values of credential parameters (access_token,
// facebook_access_token, applicationKey, account_id, token) replaced by "***" and unprintable
// bytes escaped.
std::string MaskTarget(std::string_view target);

// "127.0.0.1 GET /path?… 200 code=1 0.42ms"; `responseCode` < 0 when the answer is no envelope.
std::string AccessLine(std::string_view remote, std::string_view method, std::string_view target,
                       int status, int responseCode, double milliseconds);

}  // namespace quorvelle::server
