// LocalAccountReset: the embedded backend's database was found damaged and a fresh one took its
// place, so the account this installation signed in with is gone. Forget() drops what belonged
// to it (the stored login, the balance copy, a level reward still to send) and leaves a note;
// the start-up shows the note in the home scene's notice, once the player has closed it it is
// gone. Settings, saved levels and the completion marks stay: they belong to the player.
#pragma once

#include <string_view>

namespace LocalAccountReset {

// `keptAs`: the file name the damaged database was moved to.
void Forget(std::string_view keptAs);

// Shows the note, if one is waiting, in the scene's notice. True when it was shown.
bool TellIfPending();

}  // namespace LocalAccountReset
