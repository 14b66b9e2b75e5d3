// Parameter lookup and the shared validation rules.
#include "server/ApiRequest.h"

#include "server/Text.h"

#include <algorithm>

namespace quorvelle::server {

// Holds the decoded parameters and file parts of one call and turns them into checked values. Add
// and AddFile fill two separate lists in arrival order; the lookups search them, and the typed
// accessors build on Find or Required, so a missing or empty value is reported before its content
// is judged. Failures leave as ApiError with the key's name in the text.
void ApiRequest::Add(std::string key, std::string value) {
    params_.emplace_back(std::move(key), std::move(value));
}

void ApiRequest::AddFile(std::string key, std::string content) {
    files_.emplace_back(std::move(key), std::move(content));
}

// Fields and files are checked together, so a key used once in each list also counts as a
// duplicate. Sorting puts equal keys side by side; the one reported is the lowest in sort order,
// not the first to arrive: b, a, b, a yields a.
std::optional<std::string> ApiRequest::DuplicateKey() const {
    std::vector<std::string_view> keys;
    keys.reserve(params_.size() + files_.size());
    for (const auto& p : params_)
        keys.push_back(p.first);
    for (const auto& f : files_)
        keys.push_back(f.first);
    std::sort(keys.begin(), keys.end());
    const auto it = std::adjacent_find(keys.begin(), keys.end());
    if (it == keys.end()) return std::nullopt;
    return std::string(*it);
}

// The pointer leads into params_, so a later Add may invalidate it; the same holds for the
// reference that Required returns.
const std::string* ApiRequest::Find(std::string_view key) const {
    for (const auto& [k, v] : params_)
        if (k == key) return &v;
    return nullptr;
}

const std::string* ApiRequest::File(std::string_view key) const {
    for (const auto& [k, v] : files_)
        if (k == key) return &v;
    return nullptr;
}

const std::string& ApiRequest::Required(std::string_view key) const {
    const std::string* value = Find(key);
    if (!value) throw ApiError{code::kMissing, std::string(key) + " is missing"};
    if (value->empty()) throw ApiError{code::kEmpty, std::string(key) + " is empty"};
    return *value;
}

std::string ApiRequest::Text(std::string_view key, std::size_t maxChars) const {
    const std::string& value = Required(key);
    // The limit counts code points, not bytes, and the length is only measured once the encoding
    // has passed.
    if (!IsCleanUtf8(value) || Utf8Length(value) > maxChars)
        throw ApiError{code::kInvalid, std::string(key) + " is not a valid text"};
    return value;
}

std::optional<std::string> ApiRequest::OptionalText(std::string_view key,
                                                    std::size_t maxChars) const {
    const std::string* value = Find(key);
    if (!value) return std::nullopt;
    if (!IsCleanUtf8(*value) || Utf8Length(*value) > maxChars)
        throw ApiError{code::kInvalid, std::string(key) + " is not a valid text"};
    return *value;
}

std::int64_t ApiRequest::Int(std::string_view key, std::int64_t min, std::int64_t max) const {
    const std::string& value = Required(key);
    const auto number = ParseInt(value);
    if (!number) throw ApiError{code::kNotInteger, std::string(key) + " is not an integer"};
    if (*number < min || *number > max)
        throw ApiError{code::kInvalid, std::string(key) + " is out of range"};
    return *number;
}

std::optional<std::int64_t> ApiRequest::OptionalInt(std::string_view key, std::int64_t min,
                                                    std::int64_t max) const {
    // Only an absent key is optional: one sent with an empty value still reaches Int and fails
    // with 208.
    if (!Find(key)) return std::nullopt;
    return Int(key, min, max);
}

std::int64_t ApiRequest::Seconds(std::string_view key, std::int64_t min, std::int64_t max) const {
    const std::string& value = Required(key);
    const auto number = ParseWholeSeconds(value);
    if (!number) throw ApiError{code::kNotInteger, std::string(key) + " is not a number"};
    // The range applies to the truncated value, so 0.9 becomes 0 and fails a minimum of 1.
    if (*number < min || *number > max)
        throw ApiError{code::kInvalid, std::string(key) + " is out of range"};
    return *number;
}

std::vector<std::int64_t> ApiRequest::IntList(std::string_view key, std::size_t maxItems) const {
    // Find is used instead of Required because empty text is a valid list here.
    const std::string* value = Find(key);
    if (!value) throw ApiError{code::kMissing, std::string(key) + " is missing"};
    std::vector<std::int64_t> out;
    if (value->empty()) return out;
    std::string_view rest = *value;
    while (true) {
        const auto comma = rest.find(',');
        // Without a further comma the count is npos, and substr takes all that remains.
        const auto item = ParseInt(rest.substr(0, comma));
        if (!item) throw ApiError{code::kNotInteger, std::string(key) + " holds a non-integer"};
        if (*item <= 0) throw ApiError{code::kInvalid, std::string(key) + " holds an invalid id"};
        out.push_back(*item);
        // Counted before duplicates are dropped: with maxItems 2, "3,1,3" is refused although it
        // holds two distinct ids.
        if (out.size() > maxItems)
            throw ApiError{code::kInvalid, std::string(key) + " is too long"};
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    // Callers get ascending, distinct ids, not the order sent: "3,1,3" becomes 1, 3.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace quorvelle::server
