// Report lines.
#include "Violation.h"

namespace qvvalidate {

// Builds the whole line first and escapes it afterwards, so control characters in the file name
// are covered as well as those in the detail.
std::string Violation::Format() const {
    std::string line = file + ": ";
    if (level > 0) line += "level " + std::to_string(level) + ": ";
    line += rule + ": " + detail;
    std::string out;
    for (const char c : line) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and pass the "< 0x20"
        // test.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // High digit, then low: byte 0x1B is written as \x1b.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace qvvalidate
