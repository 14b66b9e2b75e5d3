// ResponseMessage: the empty base of most backend response records.
#pragma once

namespace com::Quorvelle::RESTApi {

struct ResponseMessage {};

}  // namespace com::Quorvelle::RESTApi
