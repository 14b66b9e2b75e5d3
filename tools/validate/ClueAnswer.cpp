// The answer-in-clue test.
#include "ClueAnswer.h"

#include <string>

namespace qvvalidate {

namespace {

// Takes an unsigned char because plain char may be signed, and the bytes of an accented letter
// would then be negative and fail the last comparison.
bool IsWordByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

bool ClueContainsAnswer(std::string_view clue, std::string_view answer) {
    const std::string a = Lower(answer);
    if (a.empty()) return false;
    const std::string text = Lower(clue);
    size_t pos = 0;
    while (pos < text.size()) {
        // Digits, spaces and punctuation all separate words, so "cat's" is read as "cat" and "s",
        // and the answer CAT is found as a whole word.
        if (!IsWordByte(static_cast<unsigned char>(text[pos]))) {
            ++pos;
            continue;
        }
        size_t end = pos;
        while (end < text.size() && IsWordByte(static_cast<unsigned char>(text[end])))
            ++end;
        const std::string_view word = std::string_view(text).substr(pos, end - pos);
        if (word == a) return true;
        if (a.size() >= kMinInsideAnswer && word.find(a) != std::string_view::npos) return true;
        // Longer answers were settled by the search above, so this line decides for three letters:
        // "cat" begins "cats" and matches, but does not begin "concat".
        if (a.size() >= kMinPrefixAnswer && word.size() > a.size() && word.substr(0, a.size()) == a)
            return true;
        pos = end;
    }
    return false;
}

}  // namespace qvvalidate
