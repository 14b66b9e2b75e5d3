// Command-line flags and QUORVELLE_* environment settings of quorvelle-server.
#include "server/EmbeddedServer.h"

#include "server/Text.h"

#include <cstdlib>
#include <string_view>

namespace quorvelle::server {
namespace {

// Turns environment variables and the command line into one ServerOptions, driven by a single
// table of flags. ParseOptions goes through the variables first and the arguments second, so an
// argument overrides the variable for the same setting. Both routes end in Apply, which checks the
// text where a setting has rules and stores it in the matching field; the option list of the help
// text is built from the same table. The first bad value ends the parse, and the caller then gets
// default options with the reason in the error text.
struct Flag {
    const char* name;  // without the leading "--"
    const char* env;
    const char* value;  // placeholder shown by --help
    const char* help;
    bool toggle = false;  // takes no value ("--dev-services"; "=0" turns it off)
};

// Row order is the order of the --help list and the order in which variables are applied, so of
// two bad variables the earlier row is the one reported. A new row needs a branch in Apply as
// well, because Apply returns true for a name it has no branch for and stores nothing.
constexpr Flag kFlags[] = {
    {"listen", "QUORVELLE_LISTEN", "HOST:PORT", "address to serve on (default 127.0.0.1:8080)"},
    {"data-dir", "QUORVELLE_DATA_DIR", "DIR",
     "data folder (default $XDG_DATA_HOME/quorvelle or ~/.local/share/quorvelle)"},
    {"puzzles", "QUORVELLE_PUZZLES", "DIR", "puzzle files (default the shipped content/puzzles)"},
    {"ads", "QUORVELLE_ADS", "DIR", "house ads: ads.json and its files (default none)"},
    {"app-key", "QUORVELLE_APP_KEY", "KEY",
     "application key (default the development key, loopback only)"},
    {"start-coins", "QUORVELLE_START_COINS", "N", "coins of a new account (default 1000)"},
    {"version-android", "QUORVELLE_VERSION_ANDROID", "V",
     "current Android version (default 1.3.5)"},
    {"version-ios", "QUORVELLE_VERSION_IOS", "V", "current iOS version (default 1.3.5)"},
    {"tls-cert", "QUORVELLE_TLS_CERT", "FILE", "TLS certificate (PEM), with --tls-key"},
    {"tls-key", "QUORVELLE_TLS_KEY", "FILE", "TLS private key (PEM), with --tls-cert"},
    {"store-catalog", "QUORVELLE_STORE_CATALOG", "FILE",
     "coin store products (default the shipped content/store.json)"},
    {"store-key", "QUORVELLE_STORE_KEY", "FILE",
     "store receipt key, Ed25519 PEM (default <data>/server/store-key.pem, made if absent)"},
    {"dev-store", "QUORVELLE_DEV_STORE", "on|off|auto",
     "serve the development store (default auto: on loopback addresses only)"},
    {"database", "QUORVELLE_DATABASE", "URL",
     "postgresql://… for PostgreSQL (default SQLite in the data folder)"},
    {"dev-services", "QUORVELLE_DEV_SERVICES", "",
     "serve the development social network, push channel, store and ad network (env: 1)", true},
    {"workers", "QUORVELLE_WORKERS", "N", "threads for requests that wait on the store (64)"},
    {"dev-clock", "QUORVELLE_DEV_CLOCK", "FILE",
     "development only: seconds added to the clock, read from FILE (loopback only)"},
};

// Returns false for other text, including an empty string or "ON" (the match is case-sensitive),
// and then leaves *out as it was, so the caller can report the error without having changed the
// setting.
bool ParseToggle(const std::string& value, bool* out) {
    if (value == "1" || value == "true" || value == "yes" || value == "on") {
        *out = true;
        return true;
    }
    if (value == "0" || value == "false" || value == "no" || value == "off") {
        *out = false;
        return true;
    }
    return false;
}

// Returns false with *error set when the value is refused, and the field keeps its earlier value.
// Calling it again for the same name overwrites the field, which is how arguments win over
// variables and a repeated flag's last value wins.
bool Apply(ServerOptions& options, std::string_view name, const std::string& value,
           std::string* error) {
    if (name == "listen") {
        options.listen = value;
    } else if (name == "data-dir") {
        options.dataDir = value;
    } else if (name == "puzzles") {
        options.puzzlesDir = value;
    } else if (name == "ads") {
        options.adsDir = value;
    } else if (name == "app-key") {
        if (value.empty()) {
            *error = "the application key must not be empty";
            return false;
        }
        options.appKey = value;
    } else if (name == "start-coins") {
        const auto n = ParseInt(value);
        // The test for no result comes first because *n may only be read when parsing succeeded.
        // The upper bound also keeps the cast to int below in range: 1000000000 fits in 32 bits.
        if (!n || *n < 0 || *n > 1000000000) {
            *error = "--start-coins needs a whole number from 0 to 1000000000";
            return false;
        }
        options.startCoins = static_cast<int>(*n);
    } else if (name == "version-android") {
        options.versionAndroid = value;
    } else if (name == "version-ios") {
        options.versionIos = value;
    } else if (name == "tls-cert") {
        options.tlsCert = value;
    } else if (name == "tls-key") {
        options.tlsKey = value;
    } else if (name == "store-catalog") {
        options.storeCatalog = value;
    } else if (name == "store-key") {
        options.storeKey = value;
    } else if (name == "dev-store") {
        if (value != "on" && value != "off" && value != "auto") {
            *error = "--dev-store needs on, off or auto";
            return false;
        }
        options.devStore = value;
    } else if (name == "database") {
        options.database = value;
    } else if (name == "dev-services") {
        if (!ParseToggle(value, &options.devServices)) {
            *error = "--dev-services takes no value, or 1/0";
            return false;
        }
    } else if (name == "workers") {
        const auto n = ParseInt(value);
        if (!n || *n < 1 || *n > 1024) {
            *error = "--workers needs a whole number from 1 to 1024";
            return false;
        }
        options.workers = static_cast<int>(*n);
    } else if (name == "dev-clock") {
        options.devClockFile = value;
    }
    return true;
}

// Matches the whole name, so "work" does not find "workers". The pointer goes into the static
// table and stays valid; null means there is no such flag.
const Flag* FindFlag(std::string_view name) {
    for (const auto& flag : kFlags)
        if (name == flag.name) return &flag;
    return nullptr;
}

}  // namespace

// The synopsis at the top is written by hand while the list below it comes from kFlags, so a new
// flag has to be added to the synopsis separately.
std::string UsageText() {
    std::string text =
        "usage: quorvelle-server [--listen HOST:PORT] [--data-dir DIR] [--puzzles DIR] [--ads "
        "DIR]\n"
        "                        [--app-key KEY] [--start-coins N] [--version-android V]\n"
        "                        [--version-ios V] [--tls-cert FILE --tls-key FILE]\n"
        "                        [--store-catalog FILE] [--store-key FILE] [--dev-store "
        "on|off|auto]\n"
        "                        [--database URL] [--dev-services] [--workers N]\n"
        "                        [--dev-clock FILE]\n\n";
    for (const auto& flag : kFlags) {
        // Pads the left column to 28 characters so the descriptions line up: "  --listen
        // HOST:PORT" is 20 long and gets 8 spaces. Longer text would be kept whole, not cut. A
        // toggle has an empty placeholder and so gets no space after its name.
        std::string left = std::string("  --") + flag.name + (flag.toggle ? "" : " ") + flag.value;
        if (left.size() < 28) left.resize(28, ' ');
        text += left + " " + flag.help + "; env " + flag.env + "\n";
    }
    text += "  --help                     this text\n";
    return text;
}

// An empty *error is the only sign of success, since a failure returns an ordinary default
// ServerOptions. Asking for --help comes back the same way, with the usage text as the error.
ServerOptions ParseOptions(int argc, char** argv, std::string* error) {
    std::string ignored;
    // A caller may pass null; pointing at a local string lets the code below write messages
    // without testing for it.
    if (!error) error = &ignored;
    error->clear();
    ServerOptions options;
    options.sizing = DeploymentSizing();
    // A variable that is set but empty still counts as given: an empty QUORVELLE_APP_KEY is an
    // error, not a request for the default.
    for (const auto& flag : kFlags)
        if (const char* value = std::getenv(flag.env))
            if (!Apply(options, flag.name, value, error)) return ServerOptions{};
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            *error = UsageText();
            return ServerOptions{};
        }
        if (!arg.starts_with("--")) {
            *error = "unexpected argument: " + std::string(arg);
            return ServerOptions{};
        }
        arg.remove_prefix(2);
        std::string value;
        const auto eq = arg.find('=');
        const Flag* flag = FindFlag(arg.substr(0, eq));
        if (!flag) {
            *error = "unknown flag: --" + std::string(arg.substr(0, eq));
            return ServerOptions{};
        }
        if (eq != std::string_view::npos) {
            value = std::string(arg.substr(eq + 1));
        } else if (flag->toggle) {
            // A toggle never takes the next argument: "--dev-services 0" turns it on and then
            // stops at "0" as an unexpected argument. Turning it off needs "--dev-services=0".
            value = "1";
        } else if (i + 1 < argc) {
            // Moving i on here keeps the loop from reading the value as an argument of its own.
            value = argv[++i];
        } else {
            *error = std::string("--") + flag->name + " needs a value";
            return ServerOptions{};
        }
        if (!Apply(options, flag->name, value, error)) return ServerOptions{};
    }
    return options;
}

}  // namespace quorvelle::server
