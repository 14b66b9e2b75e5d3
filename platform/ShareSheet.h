// ShareSheet: the device's way of passing an invitation on (the native share sheet on a phone).
// The desktop has none, so its implementation puts the text on the clipboard; headless runs
// record what was shared. The outcome tells the game what happened so it can tell the player.
// Main thread only; `done` may run inside Share.
#pragma once

#include <functional>
#include <string>

namespace qv {

struct ShareContent {
    std::string subject;  // a subject line, where the receiving app has one (mail)
    std::string title;    // the share sheet's own title
    std::string text;     // what is passed on: the invitation and its link
};

enum class ShareOutcome {
    Opened,  // a share sheet took the text; the player chooses where it goes
    Copied,  // the text is on the clipboard, ready to paste
    Failed,  // nothing was shared
};

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    virtual void Share(const ShareContent& content, std::function<void(ShareOutcome)> done) = 0;
};

}  // namespace qv
