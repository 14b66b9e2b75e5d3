// Command-line options of the game and the scenario runner.
#include "app/AppOptions.h"

#include <cstdlib>
#include <string_view>

// Turns the command line into AppOptions and supplies the usage text and default folders. Parsing
// goes left to right and stops at the first error, returning its text; fields set before that keep
// their values. A repeated option takes its last value. `sim` decides which of the two programs'
// own flags are known.
std::optional<std::string> ParseAppOptions(int argc, char** argv, bool sim, AppOptions& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        // Takes the next argument as the value, whatever it looks like, and advances `i` so the
        // loop doesn't read it as a flag.
        auto value = [&](std::string& into) -> std::optional<std::string> {
            if (i + 1 >= argc) return std::string(flag) + " needs a value";
            into = argv[++i];
            return std::nullopt;
        };
        std::string v;
        std::optional<std::string> error;
        if (flag == "--help" || flag == "-h") {
            // Parsing goes on after this, so a later bad option is still reported.
            out.help = true;
        } else if (flag == "--verbose" || flag == "-v") {
            out.verbose = true;
        } else if (flag == "--data-dir") {
            if ((error = value(v))) return error;
            out.dataDir = v;
        } else if (flag == "--server") {
            if ((error = value(v))) return error;
            out.serverUrl = v;
        } else if (flag == "--app-key") {
            if ((error = value(v))) return error;
            out.appKey = v;
        } else if (flag == "--content") {
            if ((error = value(v))) return error;
            out.contentDir = v;
        } else if (sim && flag == "--seed") {
            if ((error = value(v))) return error;
            char* end = nullptr;
            out.seed = std::strtoull(v.c_str(), &end, 10);
            // The whole text must be digits to its end: "12x" stops at the x and is refused. Empty
            // text also stops at its end, hence the separate test.
            if (v.empty() || *end != '\0') return "--seed needs a whole number";
        } else if (sim && flag == "--script") {
            if ((error = value(v))) return error;
            out.script = v;
        } else if (!sim && flag == "--reminder") {
            if ((error = value(v))) return error;
            char* end = nullptr;
            const long id = std::strtol(v.c_str(), &end, 10);
            // The upper limit keeps the cast to int lossless, and a number too large for long is
            // refused too, since strtol then returns the largest long.
            if (v.empty() || *end != '\0' || id < 1 || id > 1'000'000)
                return "--reminder needs a reminder id";
            out.reminder = static_cast<int>(id);
        } else if (sim && flag == "--screenshot") {
            if ((error = value(v))) return error;
            out.screenshot = v;
        } else {
            return "unknown option " + std::string(flag);
        }
    }
    return std::nullopt;
}

std::string AppUsage(bool sim) {
    std::string usage = sim ? "usage: quorvelle-sim [options]   (commands on stdin or --script)\n"
                            : "usage: quorvelle [options]\n";
    usage +=
        "  --data-dir DIR   keep preferences and the embedded server's data in DIR\n"
        "  --server URL     use the backend at URL instead of starting the embedded one\n"
        "  --app-key KEY    application key sent with every request (default: development key)\n"
        "  --content DIR    use another content folder (same layout as content/)\n"
        "  --verbose, -v    also print every request and the audio back end's messages\n";
    // The split must match the `sim` tests in ParseAppOptions, or the text would offer flags that
    // the program rejects.
    if (sim)
        usage +=
            "  --seed N         seed of the game's random generator\n"
            "  --script FILE    read the scenario from FILE\n"
            "  --screenshot F   render the last frame to the PNG file F after the script\n";
    else
        usage +=
            "  --reminder ID    show reminder ID of the data folder as a desktop notification and\n"
            "                   exit (what the reminder timers handed to systemd run)\n";
    return usage;
}

std::filesystem::path DefaultDataDir() {
    // An empty variable counts as unset. XDG_DATA_HOME=/data gives /data/quorvelle; with neither
    // variable set, the folder lies under the current directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "quorvelle";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/quorvelle";
}

std::filesystem::path DefaultContentDir() {
    // The path is fixed when the program is built; Application uses it only if --content gave
    // none.
    return QUORVELLE_CONTENT_DIR;
}
