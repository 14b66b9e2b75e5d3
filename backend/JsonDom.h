// JsonDom: a read-only JSON DOM reader for raw backend answers (callers of raw calls read
// `responseCode` and a few members themselves). Member names match exactly first, then without
// regard to case. A light header: the parser stays in JsonDom.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace com::Quorvelle::RESTApi {

class JsonDom {
  public:
    // Parses `text`. A text that is not one JSON document gives a DOM whose ok() is false and
    // whose reads all come back empty.
    static JsonDom Parse(std::string_view text);

    bool ok() const { return node_ != nullptr; }
    bool IsObject() const;
    bool IsArray() const;
    bool IsNull() const;
    size_t Size() const;  // elements of an array, members of an object, else 0

    bool Has(std::string_view member) const;
    // The member as a sub-DOM (not ok() when missing).
    JsonDom Member(std::string_view member) const;
    JsonDom At(size_t index) const;  // an element of an array

    // This value as a whole number (an integer, or a whole float within range), text, or bool.
    std::optional<std::int64_t> AsInt() const;
    std::optional<std::string> AsString() const;
    std::optional<bool> AsBool() const;
    // This value written back as compact JSON text.
    std::string Dump() const;

    // Shorthands for a member of this object.
    std::optional<std::int64_t> GetInt(std::string_view member) const;
    std::optional<std::string> GetString(std::string_view member) const;

  private:
    struct Document;
    std::shared_ptr<const Document> doc_;
    const void* node_ = nullptr;  // a nlohmann::json inside doc_
};

// The `responseCode` of an answer text, or nothing when the text is not a JSON object or the
// member is missing or not a whole number within int32.
std::optional<std::int32_t> ReadResponseCode(std::string_view text);

}  // namespace com::Quorvelle::RESTApi
