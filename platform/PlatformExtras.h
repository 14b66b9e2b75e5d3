// PlatformExtras: the stand-ins of the outside SDKs the game talks to, handed to the engine by the
// app wiring (Engine::extras()). Plain pointers; the app wiring owns what they point at, and any
// of them may be null in a build or test that has no such SDK.
#pragma once

namespace qv {

class Social;

class PlatformExtras {
  public:
    Social* social = nullptr;  // the social network (log-in, Graph reads)
};

}  // namespace qv
