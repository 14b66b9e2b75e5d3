// The parameters of one API call (query pairs, form fields and file parts, as decoded by the
// HTTP layer) with the validation rules shared by every method: each accessor throws ApiError
// with the envelope's code (207 missing, 208 empty, 210 not an integer, 211 not valid).
#pragma once

#include "server/ApiError.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvelle::server {

class ApiRequest {
  public:
    void Add(std::string key, std::string value);
    void AddFile(std::string key, std::string content);

    // The first key that occurs more than once (a hostile or broken request), if any.
    std::optional<std::string> DuplicateKey() const;
    bool empty() const { return params_.empty() && files_.empty(); }
    bool HasFiles() const { return !files_.empty(); }

    const std::string* Find(std::string_view key) const;
    const std::string* File(std::string_view key) const;

    // Present and non-empty (207, 208).
    const std::string& Required(std::string_view key) const;
    // Present, non-empty, clean UTF-8 of at most `maxChars` code points (207, 208, 211).
    std::string Text(std::string_view key, std::size_t maxChars) const;
    // Like Text, but absent is nullopt and empty is allowed.
    std::optional<std::string> OptionalText(std::string_view key, std::size_t maxChars) const;
    // Decimal integer within [min, max] (207, 208, 210, 211).
    std::int64_t Int(std::string_view key, std::int64_t min, std::int64_t max) const;
    // Like Int, but absent is nullopt.
    std::optional<std::int64_t> OptionalInt(std::string_view key, std::int64_t min,
                                            std::int64_t max) const;
    // Seconds as decimal text (fractions allowed, truncated) within [min, max].
    std::int64_t Seconds(std::string_view key, std::int64_t min, std::int64_t max) const;
    // A comma-separated list of positive integers; empty text is the empty list.
    std::vector<std::int64_t> IntList(std::string_view key, std::size_t maxItems) const;

  private:
    std::vector<std::pair<std::string, std::string>> params_;
    std::vector<std::pair<std::string, std::string>> files_;
};

}  // namespace quorvelle::server
