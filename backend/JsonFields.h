// Field lists for the JSON mapper. A record is a plain struct whose field names are its JSON
// member names; it lists its fields once, in a static JsonFields() function:
//
//     struct UserLoginResponse : ResponseMessage {
//         std::int32_t user_id = 0;
//         std::string access_token;
//         static constexpr auto JsonFields() {
//             return std::tuple{QV_JSON_FIELD(UserLoginResponse, user_id),
//                               QV_JSON_FIELD(UserLoginResponse, access_token)};
//         }
//     };
//
// A field listed with QV_JSON_REQUIRED is one the record must carry: a success answer whose
// record lacks it (missing or null) is a malformed answer (EnvelopeDecoder.h). The others may be
// absent and keep their defaults.
//
// Types defined elsewhere (progress records of the session) get their list by specialising
// JsonRecordFields. This header is light; the decoder that walks these lists is JsonMapper.h.
#pragma once

#include <string_view>
#include <tuple>

namespace com::Quorvelle::RESTApi {

template <class Record, class Member>
struct JsonField {
    std::string_view name;
    Member Record::*member;
    bool required = false;  // a record without this member is malformed
};

template <class Record, class Member>
constexpr JsonField<Record, Member> MakeJsonField(std::string_view name, Member Record::*member,
                                                  bool required = false) {
    return {name, member, required};
}

// Field lists of types that cannot carry a JsonFields() of their own: specialise with a static
// constexpr Fields(). The specialisation must be visible wherever the type is decoded.
template <class T>
struct JsonRecordFields;

template <class T>
concept HasOwnJsonFields = requires {
    T::JsonFields();
};
template <class T>
concept HasExternalJsonFields = requires {
    JsonRecordFields<T>::Fields();
};
template <class T>
concept JsonMappedRecord = HasOwnJsonFields<T> || HasExternalJsonFields<T>;

// The field list of record T, as a tuple of JsonField.
template <JsonMappedRecord T>
constexpr auto JsonFieldsOf() {
    if constexpr (HasOwnJsonFields<T>)
        return T::JsonFields();
    else
        return JsonRecordFields<T>::Fields();
}

}  // namespace com::Quorvelle::RESTApi

// One field of a record's list: its JSON name is the field's own name.
#define QV_JSON_FIELD(Record, member) \
    ::com::Quorvelle::RESTApi::MakeJsonField(#member, &Record::member)
// A field the record must carry.
#define QV_JSON_REQUIRED(Record, member) \
    ::com::Quorvelle::RESTApi::MakeJsonField(#member, &Record::member, true)
