// Parsing with a depth guard, member-name matching and decode failures of the JSON mapper.
#include "backend/JsonMapper.h"

#include <algorithm>

namespace com::Quorvelle::RESTApi::json {
namespace {

// Deepest nesting of arrays and objects in `text`, stopping early once past `limit`. Brackets
// inside strings do not count. The text need not be valid JSON.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit) break;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool Parse(std::string_view text, Json& out, std::string* error) {
    if (NestingDepth(text, kMaxDepth) > kMaxDepth) {
        if (error) *error = "the answer is nested too deeply";
        return false;
    }
    // The parser reads a NUL byte as the end of the input; JSON text never holds one unescaped.
    if (text.find('\0') != std::string_view::npos) {
        if (error) *error = "the answer is not JSON";
        return false;
    }
    out = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (out.is_discarded()) {
        if (error) *error = text.empty() ? "the answer is empty" : "the answer is not JSON";
        return false;
    }
    return true;
}

bool NamesEqualIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

const Json* FindMember(const Json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    const Json* found = nullptr;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (NamesEqualIgnoreCase(it.key(), name)) found = &it.value();
    return found;
}

void FailDecode(std::string_view member, std::string_view expected, const Json& got) {
    throw DecodeError("member \"" + std::string(member) + "\": expected " + std::string(expected) +
                      ", got " + got.type_name());
}

}  // namespace com::Quorvelle::RESTApi::json
