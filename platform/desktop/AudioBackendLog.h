// The audio back end's own messages. ALSA's library prints to stderr by itself (it says, at
// length, that a machine without a sound card has none); its messages are sent to the game's log
// as detail lines instead, which the terminal shows only in a verbose run.
#pragma once

namespace qv {

// Installs the route before the audio device is opened; does nothing where ALSA is not there.
void RouteAudioBackendMessages();

}  // namespace qv
