// The loopback fixture of the backend client's tests.
#include "tests/backend/BackendFixture.h"

#include "backend/HandleAuth.h"
#include "backend/ServerConstants.h"
#include "platform/Log.h"
#include "ui/ScreenManager.h"

namespace qvtest {

// Points the backend client at the loopback server, captures the log and builds the common screens
// with HandleAuth on the overlay. Tests then start calls, run frames with Settle and look at the
// screens and log lines.
BackendFixture::BackendFixture() {
    com::Quorvelle::Server::ServerConstants::Configure(server.base(), kTestAppKey);
    qv::SetLogSink([this](std::string_view line) { logs.emplace_back(line); });
    t.LoadCommonScene(
        [](qv::Node&, CommonScreens& common) { BuildHandleAuth(*common.overlay, common); });
}

// The sink captures `this`, so it is removed before `logs` is destroyed.
BackendFixture::~BackendFixture() {
    qv::SetLogSink({});
}

// False means requests were still in flight when the time ran out.
bool BackendFixture::Settle(double maxSeconds) {
    return t.RunUntil([this] { return http.InFlight() == 0; }, maxSeconds);
}

// A screen that is not registered counts as not shown.
bool BackendFixture::Shown(const char* screenName) const {
    const BaseUIScreen* screen = t.common.screens->GetScreen(screenName);
    return screen && screen->IsScreenEnabled();
}

bool BackendFixture::LogContains(std::string_view text) const {
    for (const std::string& line : logs)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace qvtest
