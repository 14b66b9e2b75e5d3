// BadRequestType: the failure reason handed to every backend failure callback. It holds any
// int32: the named kinds below, -1 for an answer that could not be decoded, or whatever other
// `responseCode` the server sent. It converts to and from int, so callers compare it with numbers.
#pragma once

#include <cstdint>

namespace com::Quorvelle::RESTApi {

class BadRequestType {
  public:
    enum Kind : std::int32_t {
        None = 0,
        LoggedInOtherDevice = 10,
        ServerDown = 11,
        MethodNotFound = 201,
        SomethingWentWrong = 12,  // network error, HTTP error status, time-out, no payload
        NoInternet = 13,          // the connectivity probe failed
        ParameterMandatory = 207,
        InvalidAuthToken = 204,  // handled by the transport; never reaches a callback
        ParamShouldNotBeEmpty = 208,
        InvalidBool = 209,
        InvaildInputInteger = 210,
        InvalidInputString = 211,
        InsufficientResouce = 230,
        UserIsAlreadyInGroup = 242,
        InvalidMobileNo = 252,
        MaxTransactionLimit = 251,
        InsufficientCoins = 250,
        challengeAlreadyResponded = 247,
    };
    static constexpr std::int32_t Undecodable = -1;  // the answer could not be read

    constexpr BadRequestType() = default;
    constexpr BadRequestType(std::int32_t value) : value_(value) {}  // NOLINT: int-like by design
    constexpr operator std::int32_t() const { return value_; }       // NOLINT
    constexpr std::int32_t value() const { return value_; }

  private:
    std::int32_t value_ = None;
};

}  // namespace com::Quorvelle::RESTApi
