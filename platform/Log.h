// Diagnostic log: plain lines, no levels, no timestamps. Nothing reads the log to decide anything.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Writes one line to the current sink (stderr unless a sink is installed).
void Log(std::string_view line);

// Replaces the sink; an empty function restores stderr. Tests install a capturing sink.
void SetLogSink(std::function<void(std::string_view)> sink);

// Returns `text` with the values of credential parameters masked: in a query string or form
// (`applicationKey=`, `access_token=`, `facebook_access_token=`) and in JSON members of those
// names.
std::string MaskCredentials(std::string_view text);

}  // namespace qv
