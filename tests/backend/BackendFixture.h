// The backend client against a loopback server: a headless engine whose HTTP client is the real
// libcurl client behind the network switch, a scene with the common screens and HandleAuth, the
// endpoint configured to the server, and a capture of the log and of every callback.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BadRequestType.h"
#include "backend/RequestCallbacks.h"
#include "platform/desktop/CurlHttpClient.h"
#include "platform/headless/SwitchableHttpClient.h"
#include "tests/backend/LoopbackServer.h"
#include "tests/support/TestEngine.h"

namespace qvtest {

inline constexpr const char* kTestAppKey = "12345";

class BackendFixture : public ::testing::Test {
  protected:
    BackendFixture();
    ~BackendFixture() override;

    // Runs frames until no request is in flight (or `maxSeconds` real time pass).
    bool Settle(double maxSeconds = 10);

    // Failure and success reports of the calls a test made, in order.
    std::vector<int> failures;
    std::vector<std::string> successes;
    com::Quorvelle::RESTApi::FailureCallback RecordFailure() {
        return [this](com::Quorvelle::RESTApi::BadRequestType kind) {
            failures.push_back(kind.value());
        };
    }
    std::function<void(const std::string&)> RecordText() {
        return [this](const std::string& text) { successes.push_back(text); };
    }

    bool Shown(const char* screenName) const;  // a screen of the test scene is active
    bool LogContains(std::string_view text) const;

    LoopbackServer server;
    qv::CurlHttpClient curl;
    qv::SwitchableHttpClient http{curl};
    TestEngine t{&http};
    std::vector<std::string> logs;
};

}  // namespace qvtest
