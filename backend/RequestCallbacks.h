// The callback shapes of backend calls. Every callback runs on the main thread.
#pragma once

#include <functional>
#include <string>

#include "backend/BadRequestType.h"
#include "platform/Http.h"

namespace com::Quorvelle::RESTApi {

// Receives the failure reason of a call (a BadRequestType, or any other code the server sent).
using FailureCallback = std::function<void(BadRequestType)>;
// Receives the decoded payload of a typed call.
template <class T>
using SuccessCallback = std::function<void(const T&)>;
// Receives the answer text of a raw call, unchecked.
using RawCallback = std::function<void(const std::string&)>;
// Receives a finished HTTP request that did not fail in transport.
using CompletionHandler = std::function<void(const qv::HttpResponse&)>;

}  // namespace com::Quorvelle::RESTApi
