// Log line formatting and credential masking.
#include "server/AccessLog.h"

#include "server/Text.h"

#include <cstdio>
#include <mutex>

namespace quorvelle::server {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Keys are compared decoded, so "access%5Ftoken" is masked like "access_token".
std::string Decode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i] == '+' ? ' ' : text[i];
        }
    }
    return out;
}

bool IsSecretKey(std::string_view raw) {
    const std::string key = Decode(raw);
    return key == "access_token" || key == "facebook_access_token" || key == "applicationKey" ||
           key == "account_id" || key == "token";
}

}  // namespace

void LogLine(std::string_view line) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

std::string MaskTarget(std::string_view target) {
    const auto q = target.find('?');
    std::string out = LogSafe(target.substr(0, q));
    if (q == std::string_view::npos) return out;
    out += '?';
    std::string_view rest = target.substr(q + 1);
    bool first = true;
    while (true) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        if (!first) out += '&';
        first = false;
        const auto eq = pair.find('=');
        const std::string_view key = pair.substr(0, eq);
        out += LogSafe(key);
        if (eq != std::string_view::npos) {
            out += '=';
            out += IsSecretKey(key) ? std::string("***") : LogSafe(pair.substr(eq + 1));
        }
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return out;
}

std::string AccessLine(std::string_view remote, std::string_view method, std::string_view target,
                       int status, int responseCode, double milliseconds) {
    char tail[64];
    if (responseCode >= 0)
        std::snprintf(tail, sizeof tail, " %d code=%d %.2fms", status, responseCode, milliseconds);
    else
        std::snprintf(tail, sizeof tail, " %d %.2fms", status, milliseconds);
    std::string line = LogSafe(remote);
    line += ' ';
    line += LogSafe(method);
    line += ' ';
    line += MaskTarget(target);
    line += tail;
    return line;
}

}  // namespace quorvelle::server
