// The reminder process: what a reminder timer handed to the user's systemd runs when it fires
// (`quorvelle --reminder ID --data-dir DIR`). It shows the reminder kept in the data folder as a
// desktop notification and exits; a reminder the game no longer keeps there stops its own timer
// instead, so a timer left behind does not fire for ever.
#pragma once

#include <filesystem>

// Returns the process's exit status: 0 shown (or nothing to show), 1 not shown.
int ShowReminder(const std::filesystem::path& dataDir, int id);
