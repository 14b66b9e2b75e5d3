// Unwrapping a typed answer from its envelope: which of the transport's outcomes a body leads
// to. Pure (no engine, no UI), so tests and the fuzzer call it directly. Brings in the mapper:
// include only from .cpp files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "backend/JsonMapper.h"
#include "backend/ResponseData.h"

namespace com::Quorvelle::RESTApi {

enum class EnvelopeOutcome {
    Success,      // responseCode 1 with a payload: `record` holds it
    ServerCode,   // another responseCode with a payload: `code` holds it
    NoPayload,    // responseMsg missing or null (reported as SomethingWentWrong)
    InvalidAuth,  // responseCode 204: the login is no longer valid
    Undecodable,  // not JSON, not an object, or a member of the wrong type (reported as -1)
    Incomplete,   // responseCode 1 with a payload that lacks a member its record must carry
                  // (reported as SomethingWentWrong: the answer changes nothing)
};

template <class T>
struct DecodedEnvelope {
    EnvelopeOutcome outcome = EnvelopeOutcome::Undecodable;
    std::int32_t code = 0;  // the answer's responseCode (0 when undecodable)
    T record{};
    std::string error;  // why it was undecodable or incomplete
};

template <class T>
DecodedEnvelope<T> DecodeEnvelope(std::string_view body) {
    DecodedEnvelope<T> result;
    ResponseData<T> data;
    json::Json j;
    if (!json::Parse(body, j, &result.error)) return result;
    if (!j.is_object()) {
        result.error = "the answer is not a JSON object";
        return result;
    }
    if (!json::Decode(j, data, &result.error)) return result;
    result.code = data.responseCode;
    if (data.responseCode == 204) {
        result.outcome = EnvelopeOutcome::InvalidAuth;
    } else if (!data.responseMsg) {
        result.outcome = EnvelopeOutcome::NoPayload;
    } else if (data.responseCode != 1) {
        result.outcome = EnvelopeOutcome::ServerCode;
    } else if (const json::Json* payload = json::FindMember(j, "responseMsg");
               payload && !json::CarriesRequired<T>(*payload, &result.error)) {
        // A success whose record lacks what it must carry is no success: taken as one, its
        // defaults (a user id 0, a balance 0) would overwrite what the game knows.
        result.outcome = EnvelopeOutcome::Incomplete;
        result.error = "the answer's record lacks \"" + result.error + "\"";
    } else {
        result.outcome = EnvelopeOutcome::Success;
        result.record = std::move(*data.responseMsg);
    }
    return result;
}

}  // namespace com::Quorvelle::RESTApi
