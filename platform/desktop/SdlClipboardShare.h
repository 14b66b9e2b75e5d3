// SdlClipboardShare: the desktop's share sheet. A desktop has no share sheet of its own, so the
// invitation's text goes to the system clipboard through SDL, ready to paste into a message.
// Needs SDL's video subsystem (the game's window) to be up. Main thread only.
#pragma once

#include "platform/ShareSheet.h"

namespace qv::sdl {

class SdlClipboardShare final : public ShareSheet {
  public:
    void Share(const ShareContent& content, std::function<void(ShareOutcome)> done) override;
};

}  // namespace qv::sdl
