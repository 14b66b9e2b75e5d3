// BaseService: the base of the API method catalogue. It owns the one parameter list that every
// call clears and fills before handing it to the transport; a call consumes the list before its
// method returns, so the next call may reuse it at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "backend/UrlParams.h"

namespace com::Quorvelle::ServerData {

class BaseService {
  public:
    virtual ~BaseService() = default;

    // Clears the list, then adds the three common parameters (authenticated form).
    void InitParams();
    // Adds applicationKey, then user_id and access_token read from the preferences now (empty
    // before a login).
    void AddBasicParams();
    // Clears the list and adds only applicationKey (the form of the calls made before a login).
    void InitPreLoginParams();

    // Appends one parameter; numbers are written as decimal text ("." for a fraction). Throws
    // std::invalid_argument for a key already present, a null text or a number that is not
    // finite.
    void AddParam(std::string_view key, std::string_view value);
    void AddParam(std::string_view key, const char* value);
    void AddParam(std::string_view key, std::int32_t value);
    void AddParam(std::string_view key, std::int64_t value);
    void AddParam(std::string_view key, double value);

    com::Quorvelle::RESTApi::UrlParams urlParams;
};

}  // namespace com::Quorvelle::ServerData
