// The JSON object mapper: fills a record from JSON by the record's field list (JsonFields.h).
//   - member names match field names without regard to case; members without a field are ignored;
//   - a missing member leaves its field at the default (whether a record may lack a member it
//     lists as required is a separate check, CarriesRequired);
//   - a value of the wrong type fails the whole decode (numbers for integers, enumerations and
//     floating point, text for strings, arrays for lists, objects for records);
//   - null leaves text empty, a list empty, a record and an optional at their defaults, and fails
//     for numbers and booleans;
//   - an integer out of its field's range fails; a float is accepted for an integer only when it
//     is whole.
// This header brings in nlohmann/json: include it only from .cpp files that decode.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "backend/JsonFields.h"
#include "backend/ResponseData.h"

namespace com::Quorvelle::RESTApi::json {

using Json = nlohmann::json;

// Documents nested deeper than this are refused before they are parsed.
inline constexpr int kMaxDepth = 512;

// Parses one JSON document. False, with a reason in `error`, for anything else.
bool Parse(std::string_view text, Json& out, std::string* error = nullptr);

// ASCII case-insensitive comparison of member names.
bool NamesEqualIgnoreCase(std::string_view a, std::string_view b);

// Thrown inside the mapper only; Decode and DecodeText turn it into false.
class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void FailDecode(std::string_view member, std::string_view expected, const Json& got);

namespace detail {

template <class T>
inline constexpr bool kIsVector = false;
template <class E, class A>
inline constexpr bool kIsVector<std::vector<E, A>> = true;

template <class T>
inline constexpr bool kIsOptional = false;
template <class E>
inline constexpr bool kIsOptional<std::optional<E>> = true;

template <class T>
inline constexpr bool kAlwaysFalse = false;

template <class I>
I DecodeInteger(const Json& j, std::string_view member) {
    static_assert(std::is_signed_v<I>, "records use signed integers");
    using Limits = std::numeric_limits<I>;
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(Limits::max())) return static_cast<I>(v);
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v >= static_cast<std::int64_t>(Limits::min()) &&
            v <= static_cast<std::int64_t>(Limits::max()))
            return static_cast<I>(v);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        // min is -2^(bits-1), exact as a double; -min is the first whole value above the range.
        const double low = static_cast<double>(Limits::min());
        if (std::isfinite(d) && d == std::trunc(d) && d >= low && d < -low)
            return static_cast<I>(d);
    }
    FailDecode(member, "an integer in range", j);
}

}  // namespace detail

template <class T>
void DecodeValue(const Json& j, T& out, std::string_view member);

template <JsonMappedRecord T>
void DecodeRecord(const Json& j, T& out, std::string_view member) {
    if (j.is_null()) {
        out = T{};
        return;
    }
    if (!j.is_object()) FailDecode(member, "an object", j);
    constexpr auto fields = JsonFieldsOf<T>();
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        std::apply(
            [&](const auto&... field) {
                // The first field whose name matches takes the member; the rest are skipped.
                (void)((NamesEqualIgnoreCase(field.name, key) &&
                        (DecodeValue(it.value(), out.*(field.member), field.name), true)) ||
                       ...);
            },
            fields);
    }
}

template <class T>
void DecodeValue(const Json& j, T& out, std::string_view member) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (j.is_string())
            out = j.get_ref<const std::string&>();
        else if (j.is_null())
            out.clear();
        else
            FailDecode(member, "text", j);
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) FailDecode(member, "true or false", j);
        out = j.get<bool>();
    } else if constexpr (std::is_enum_v<T>) {
        out = static_cast<T>(detail::DecodeInteger<std::underlying_type_t<T>>(j, member));
    } else if constexpr (std::is_integral_v<T>) {
        out = detail::DecodeInteger<T>(j, member);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) FailDecode(member, "a number", j);
        out = j.get<T>();
    } else if constexpr (detail::kIsVector<T>) {
        out.clear();
        if (j.is_null()) return;
        if (!j.is_array()) FailDecode(member, "a list", j);
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            DecodeValue(j[i], out[i], member);
    } else if constexpr (detail::kIsOptional<T>) {
        if (j.is_null()) {
            out.reset();
            return;
        }
        typename T::value_type value{};
        DecodeValue(j, value, member);
        out = std::move(value);
    } else if constexpr (std::is_same_v<T, RawJson>) {
        out.present = !j.is_null();
        out.text = out.present ? j.dump(-1, ' ', false, Json::error_handler_t::replace) : "";
    } else if constexpr (JsonMappedRecord<T>) {
        DecodeRecord(j, out, member);
    } else {
        static_assert(detail::kAlwaysFalse<T>, "this type has no JSON mapping");
    }
}

// Decodes `j` into `out` (a record, list or value). False, with a reason, when it does not fit;
// `out` is then unspecified.
template <class T>
bool Decode(const Json& j, T& out, std::string* error = nullptr) {
    try {
        DecodeValue(j, out, "(document)");
        return true;
    } catch (const DecodeError& e) {
        if (error) *error = e.what();
    } catch (const nlohmann::json::exception& e) {
        if (error) *error = e.what();
    }
    return false;
}

// The member of `object` named `name` without regard to case (the last such member, as the
// decoder lets the last one win), or null.
const Json* FindMember(const Json& object, std::string_view name);

namespace detail {

// On a false return `missing` names what is missing, relative to the value checked; it is built
// on the way back only, so a complete record costs no text.
template <class T>
bool CarriesRequired(const Json& j, std::string& missing);

inline std::string Below(std::string_view name, const std::string& rest) {
    if (rest.empty()) return std::string(name);
    return std::string(name) + (rest.front() == '[' ? "" : ".") + rest;
}

// One field of a record: missing (or null) is fine unless it is required; present, its value
// must carry what its own type requires.
template <class Record, class Member>
bool FieldCarriesRequired(const Json& object, const JsonField<Record, Member>& field,
                          std::string& missing) {
    const Json* value = FindMember(object, field.name);
    if (!value || value->is_null()) {
        if (!field.required) return true;
        missing = std::string(field.name);
        return false;
    }
    if (CarriesRequired<Member>(*value, missing)) return true;
    missing = Below(field.name, missing);
    return false;
}

template <class T>
bool CarriesRequired(const Json& j, std::string& missing) {
    if constexpr (kIsVector<T>) {
        if (!j.is_array()) return true;
        for (size_t i = 0; i < j.size(); ++i) {
            if (CarriesRequired<typename T::value_type>(j[i], missing)) continue;
            missing = Below("[" + std::to_string(i) + "]", missing);
            return false;
        }
        return true;
    } else if constexpr (kIsOptional<T>) {
        return CarriesRequired<typename T::value_type>(j, missing);
    } else if constexpr (JsonMappedRecord<T>) {
        if (!j.is_object()) return true;
        return std::apply(
            [&](const auto&... field) { return (FieldCarriesRequired(j, field, missing) && ...); },
            JsonFieldsOf<T>());
    } else {
        return true;
    }
}

}  // namespace detail

// Whether `j`, already decoded as T, carries every member T and its nested records list as
// required. When it does not, `missing` names the first one lacking ("total_coin",
// "topic[3].highestLevel").
template <class T>
bool CarriesRequired(const Json& j, std::string* missing = nullptr) {
    std::string path;
    if (detail::CarriesRequired<T>(j, path)) return true;
    if (missing) *missing = path;
    return false;
}

// Parses `text` and decodes it as record T; the document must be a JSON object.
template <JsonMappedRecord T>
bool DecodeText(std::string_view text, T& out, std::string* error = nullptr) {
    Json j;
    if (!Parse(text, j, error)) return false;
    if (!j.is_object()) {
        if (error) *error = "the answer is not a JSON object";
        return false;
    }
    return Decode(j, out, error);
}

}  // namespace com::Quorvelle::RESTApi::json
