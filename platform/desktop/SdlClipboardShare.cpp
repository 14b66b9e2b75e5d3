// Sharing through the clipboard.
#include "platform/desktop/SdlClipboardShare.h"

#include <SDL2/SDL.h>

#include <string>

#include "platform/Log.h"

namespace qv::sdl {

// Puts the text on the system clipboard and reports Copied or Failed through `done` before
// returning. Empty text fails without touching the clipboard, and `done` may be empty.
void SdlClipboardShare::Share(const ShareContent& content, std::function<void(ShareOutcome)> done) {
    ShareOutcome outcome = ShareOutcome::Copied;
    if (content.text.empty() || SDL_SetClipboardText(content.text.c_str()) != 0) {
        Log(std::string("share: the clipboard cannot take the text: ") + SDL_GetError());
        outcome = ShareOutcome::Failed;
    }
    if (done) done(outcome);
}

}  // namespace qv::sdl
