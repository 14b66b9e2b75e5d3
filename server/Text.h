// Small text helpers of the server: strict number parsing, UTF-8 checks, URL-safe pieces.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quorvelle::server {

// Decimal integer: optional '-', digits only, no spaces or '+'; nullopt when malformed or
// outside int64.
std::optional<std::int64_t> ParseInt(std::string_view text);

// Decimal number with an optional fraction ("12", "-1", "34.50"); no exponent, no spaces.
// Returns the value truncated toward zero to whole seconds, nullopt when malformed or huge.
std::optional<std::int64_t> ParseWholeSeconds(std::string_view text);

// True when `text` is well-formed UTF-8 without NUL or other C0 control characters (tabs and
// newlines included): the rule for every stored display text or token.
bool IsCleanUtf8(std::string_view text);

// Number of Unicode code points in well-formed UTF-8.
std::size_t Utf8Length(std::string_view text);

// Percent-encodes every byte outside RFC 3986's unreserved set.
std::string PercentEncode(std::string_view text);

// Escapes bytes that would break a log line (controls, non-ASCII) as %XX.
std::string LogSafe(std::string_view text);
// The same, appended to `out`.
void AppendLogSafe(std::string& out, std::string_view text);

// "YYYY-MM-DD HH:MM:SS" in UTC for unix seconds.
std::string FormatUtc(std::int64_t unixSeconds);

}  // namespace quorvelle::server
