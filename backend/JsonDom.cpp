// The DOM reader over nlohmann/json.
#include "backend/JsonDom.h"

#include <cmath>
#include <limits>

#include "backend/JsonMapper.h"

namespace com::Quorvelle::RESTApi {

// Gives read access to a parsed answer without a record type. Parse places the tree in a shared
// Document, and each sub-DOM shares its ownership while pointing at one node inside, so it
// outlives the DOM it came from. A failed lookup yields an empty DOM whose reads are empty too, so
// lookups can be chained unchecked.
struct JsonDom::Document {
    json::Json root;
};

namespace {

const json::Json* Node(const void* p) {
    return static_cast<const json::Json*>(p);
}

const json::Json* FindMember(const json::Json* object, std::string_view name) {
    if (!object || !object->is_object()) return nullptr;
    auto exact = object->find(name);
    if (exact != object->end()) return &*exact;
    // Among names differing only in case, the first in the map's sorted order wins: asked for
    // "code", {"Code":1,"CODE":2} gives 2. The mapper's FindMember takes the last instead.
    for (auto it = object->begin(); it != object->end(); ++it)
        if (json::NamesEqualIgnoreCase(it.key(), name)) return &it.value();
    return nullptr;
}

}  // namespace

JsonDom JsonDom::Parse(std::string_view text) {
    auto doc = std::make_shared<Document>();
    JsonDom dom;
    if (!json::Parse(text, doc->root)) return dom;
    // The address is taken before doc is moved from; the move leaves the Document itself in place.
    dom.node_ = &doc->root;
    dom.doc_ = std::move(doc);
    return dom;
}

bool JsonDom::IsObject() const {
    return ok() && Node(node_)->is_object();
}
bool JsonDom::IsArray() const {
    return ok() && Node(node_)->is_array();
}
bool JsonDom::IsNull() const {
    // False for a missing member, which is not ok(), and true only for a JSON null.
    return ok() && Node(node_)->is_null();
}
size_t JsonDom::Size() const {
    // The library reports size 1 for a number or text, hence the type check.
    return (IsObject() || IsArray()) ? Node(node_)->size() : 0;
}

bool JsonDom::Has(std::string_view member) const {
    return FindMember(Node(node_), member) != nullptr;
}

JsonDom JsonDom::Member(std::string_view member) const {
    JsonDom sub;
    if (const json::Json* found = FindMember(Node(node_), member)) {
        sub.doc_ = doc_;
        sub.node_ = found;
    }
    return sub;
}

JsonDom JsonDom::At(size_t index) const {
    JsonDom sub;
    if (IsArray() && index < Node(node_)->size()) {
        sub.doc_ = doc_;
        sub.node_ = &(*Node(node_))[index];
    }
    return sub;
}

std::optional<std::int64_t> JsonDom::AsInt() const {
    if (!ok()) return std::nullopt;
    const json::Json& j = *Node(node_);
    // Tested first because is_number_integer is also true for unsigned values, and
    // 18446744073709551615 would then come out as -1.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (j.is_number_integer()) return j.get<std::int64_t>();
    if (j.is_number_float()) {
        const double d = j.get<double>();
        constexpr double kLimit = 9223372036854775808.0;  // 2^63
        // The upper bound is exclusive since 2^63 does not fit in int64, while -2^63 does. 7.0
        // gives 7 and 7.5 gives nothing.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -kLimit && d < kLimit)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<std::string> JsonDom::AsString() const {
    if (!ok() || !Node(node_)->is_string()) return std::nullopt;
    return Node(node_)->get<std::string>();
}

std::optional<bool> JsonDom::AsBool() const {
    if (!ok() || !Node(node_)->is_boolean()) return std::nullopt;
    return Node(node_)->get<bool>();
}

std::string JsonDom::Dump() const {
    if (!ok()) return {};
    // With the replace handler, invalid UTF-8 is substituted where the default would throw.
    return Node(node_)->dump(-1, ' ', false, json::Json::error_handler_t::replace);
}

std::optional<std::int64_t> JsonDom::GetInt(std::string_view member) const {
    return Member(member).AsInt();
}

std::optional<std::string> JsonDom::GetString(std::string_view member) const {
    return Member(member).AsString();
}

std::optional<std::int32_t> ReadResponseCode(std::string_view text) {
    const std::optional<std::int64_t> code = JsonDom::Parse(text).GetInt("responseCode");
    // Without the range check 4294967297 would narrow to 1, the success code.
    if (!code || *code < std::numeric_limits<std::int32_t>::min() ||
        *code > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*code);
}

}  // namespace com::Quorvelle::RESTApi
