// Diagnostic log sink and credential masking.
#include "platform/Log.h"

#include <array>
#include <cstdio>

namespace qv {
namespace {

// Sends diagnostic lines to one replaceable sink, or to stderr while none is set, and separately
// blanks secret values in text. Log() passes its line on as given, so text that may hold
// credentials has to go through MaskCredentials() before it is logged.
std::function<void(std::string_view)>& Sink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

constexpr std::array<std::string_view, 3> kSecretNames = {"applicationKey", "access_token",
                                                          "facebook_access_token"};

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Length of the secret value starting at `from`: up to the next separator of a query or JSON.
size_t ValueLength(std::string_view text, size_t from, bool quoted) {
    size_t end = from;
    if (quoted) {
        // A backslash skips the character after it, so an escaped quote does not end the value. A
        // backslash at the very end carries `end` past the text, hence the clamp below.
        while (end < text.size() && text[end] != '"')
            end += (text[end] == '\\') ? 2 : 1;
        return std::min(end, text.size()) - from;
    }
    while (end < text.size() && text[end] != '&' && text[end] != ' ' && text[end] != '"' &&
           text[end] != '\r' && text[end] != '\n' && text[end] != ',' && text[end] != '}')
        ++end;
    return end - from;
}

}  // namespace

void Log(std::string_view line) {
    if (Sink()) {
        Sink()(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

namespace {
bool verbose = false;
}  // namespace

void LogDetail(std::string_view line) {
    // With a sink set, details are delivered even when verbose is off; the switch only decides
    // about stderr.
    if (Sink() || verbose) Log(line);
}

void SetVerbose(bool on) {
    verbose = on;
}

bool Verbose() {
    return verbose;
}

void SetLogSink(std::function<void(std::string_view)> sink) {
    // An empty function brings back the output to stderr.
    Sink() = std::move(sink);
}

// Copies the text character by character until a secret name with a value starts at `i`, then
// writes the name, its separator and "***", and goes on after the value. "access_token=abc&x=1"
// becomes "access_token=***&x=1".
std::string MaskCredentials(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        bool masked = false;
        for (std::string_view name : kSecretNames) {
            if (text.compare(i, name.size(), name) != 0) continue;
            // The name must not be the tail of a longer word.
            if (i > 0 && IsNameChar(text[i - 1])) continue;
            size_t after = i + name.size();
            // Query or form: name=value. JSON: "name":"value" or "name": value.
            size_t valueStart = std::string_view::npos;
            bool quoted = false;
            if (after < text.size() && text[after] == '=') {
                valueStart = after + 1;
            } else if (after < text.size() && text[after] == '"') {
                size_t p = after + 1;
                while (p < text.size() && text[p] == ' ')
                    ++p;
                if (p < text.size() && text[p] == ':') {
                    ++p;
                    while (p < text.size() && text[p] == ' ')
                        ++p;
                    quoted = p < text.size() && text[p] == '"';
                    // A quoted value starts after its opening quote, so both quotes stay in the
                    // output and the JSON keeps its form.
                    valueStart = quoted ? p + 1 : p;
                }
            }
            // The name without a value, as in plain prose, is copied like other text.
            if (valueStart == std::string_view::npos) continue;
            out.append(text.substr(i, valueStart - i));
            size_t len = ValueLength(text, valueStart, quoted);
            // An empty value stays empty, which keeps a missing credential visible in the log.
            if (len > 0) out.append("***");
            i = valueStart + len;
            masked = true;
            break;
        }
        if (!masked) out.push_back(text[i++]);
    }
    return out;
}

}  // namespace qv
