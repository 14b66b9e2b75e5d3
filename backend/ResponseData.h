// The envelope of every backend answer. ResponseData<T> decodes its payload as the call's record;
// ResponseObj keeps the payload undecoded (as JSON text) for callers that decode it themselves.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "backend/JsonFields.h"

namespace com::Quorvelle::RESTApi {

// A JSON value kept as its text. `present` is false when the member was missing or null.
struct RawJson {
    bool present = false;
    std::string text;
};

template <class T>
struct ResponseData {
    std::int32_t responseCode = 0;  // 1 success, 204 login no longer valid, else an error code
    std::optional<T> responseMsg;   // the payload; empty when missing or null
    std::string responseInfo;       // the server's remark; the transport ignores it

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(ResponseData, responseCode),
                          QV_JSON_FIELD(ResponseData, responseMsg),
                          QV_JSON_FIELD(ResponseData, responseInfo)};
    }
};

struct ResponseObj {
    std::int32_t responseCode = 0;
    RawJson responseMsg;
    std::string responseInfo;

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(ResponseObj, responseCode),
                          QV_JSON_FIELD(ResponseObj, responseMsg),
                          QV_JSON_FIELD(ResponseObj, responseInfo)};
    }
};

}  // namespace com::Quorvelle::RESTApi
