// quorvelle: the desktop game.
#include <cstdlib>
#include <iostream>

#include "app/AppOptions.h"

int main(int argc, char** argv) {
    AppOptions options;
    if (auto error = ParseAppOptions(argc, argv, /*sim=*/false, options)) {
        std::cerr << "quorvelle: " << *error << "\n" << AppUsage(false);
        return 2;
    }
    if (options.help) {
        std::cout << AppUsage(false);
        return 0;
    }
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::cerr << "quorvelle: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "the game needs a desktop session. For a headless run use quorvelle-sim.\n";
        return 3;
    }
    std::cerr << "quorvelle: the desktop window is not built yet\n";
    return 4;
}
