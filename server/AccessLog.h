// Server log lines on stderr: one access line per request (credentials masked) and
// diagnostics. Lines go whole into a buffer that a background thread writes out, so no request
// waits on a slow log reader and threads never interleave lines; FlushLog() writes what is
// buffered (at stop, and at exit).
#pragma once

#include <string>
#include <string_view>

namespace quorvelle::server {

// Queues one line for stderr.
void LogLine(std::string_view line);
// Returns once every line queued so far is written.
void FlushLog();

// `text` (a request target, or whatever of a request line could be read) with the values of
// credential parameters replaced by "***" wherever they appear (access_token,
// facebook_access_token, applicationKey, account_id, token, device_token, android_token,
// ios_token; names compared percent-decoded), and unprintable bytes escaped.
std::string MaskTarget(std::string_view text);
// The same, appended to `out`.
void AppendMaskedTarget(std::string& out, std::string_view text);

// "127.0.0.1 GET /path?… 200 code=1 0.42ms"; `responseCode` < 0 when the answer is no envelope.
std::string AccessLine(std::string_view remote, std::string_view method, std::string_view target,
                       int status, int responseCode, double milliseconds);

}  // namespace quorvelle::server
