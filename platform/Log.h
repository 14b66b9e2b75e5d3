// Diagnostic log: plain lines, no levels, no timestamps. Nothing reads the log to decide anything.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qv {

// Writes one line to the current sink (stderr unless a sink is installed).
void Log(std::string_view line);

// A line of detail (every request sent, the audio back end's messages): it reaches an installed
// sink like any line, but stderr only in a verbose run, so the terminal keeps to what matters.
void LogDetail(std::string_view line);
// Whether detail lines reach stderr (the programs' --verbose).
void SetVerbose(bool verbose);
bool Verbose();

// Replaces the sink; an empty function restores stderr. Tests install a capturing sink.
void SetLogSink(std::function<void(std::string_view)> sink);

// Returns `text` with the values of credential parameters masked: in a query string or form
// (`applicationKey=`, `access_token=`, `facebook_access_token=`) and in JSON members of those
// names.
std::string MaskCredentials(std::string_view text);

}  // namespace qv
