// Command-line options shared by `quorvelle` and `quorvelle-sim`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

struct AppOptions {
    std::filesystem::path dataDir;     // empty: the default (desktop) or a fresh temp folder (sim)
    std::string serverUrl;             // empty: start the embedded server on a loopback port
    std::string appKey = "00000";      // the embedded server's development key by default
    std::filesystem::path contentDir;  // empty: the shipped content folder
    std::uint64_t seed = 0;
    std::filesystem::path script;      // sim: read commands from this file instead of stdin
    std::filesystem::path screenshot;  // sim: write a PNG of the last frame after the script
    int reminder = 0;                  // game: show this handed-over reminder and exit
    bool help = false;
    bool verbose = false;  // request lines and the audio back end's messages on the terminal
};

// Parses argv; returns an error text for an unknown flag or a missing value. `sim` enables the
// runner's own flags.
std::optional<std::string> ParseAppOptions(int argc, char** argv, bool sim, AppOptions& out);

// The usage text of the program.
std::string AppUsage(bool sim);

// $XDG_DATA_HOME/quorvelle, or ~/.local/share/quorvelle.
std::filesystem::path DefaultDataDir();
// The content folder next to the executable's source tree, unless overridden.
std::filesystem::path DefaultContentDir();
