// quorvelle-sim: the whole game headless, on a virtual clock, driven by a scenario script.
#include <fstream>
#include <iostream>
#include <string>

#include "app/Application.h"
#include "app/sim/ScenarioRunner.h"
#include "app/sim/SimPlayScene.h"
#include "app/sim/SimTestScene.h"
#include "platform/desktop/OffscreenRenderer.h"
#include "platform/headless/HeadlessServices.h"

// Starts the application with headless services, then feeds it script lines until the input ends,
// a command asks to quit or one fails. It returns 2 for bad options or an unreadable script, 1 for
// a failed start, command or final screenshot, and 0 otherwise.
int main(int argc, char** argv) {
    AppOptions options;
    if (auto error = ParseAppOptions(argc, argv, /*sim=*/true, options)) {
        std::cerr << "quorvelle-sim: " << *error << "\n" << AppUsage(true);
        return 2;
    }
    if (options.help) {
        std::cout << AppUsage(true);
        return 0;
    }

    // Declared before the application, which receives their addresses, so they are destroyed after
    // it.
    qv::RecordingAudio audio;
    qv::EstimatedTextMeasurer text;
    qv::RecordingShell shell;
    Application app(options, {&audio, &text, nullptr, &shell, /*headless=*/true});
    std::string error;
    if (!app.Start(&error)) {
        std::cerr << "quorvelle-sim: " << error << "\n";
        return 1;
    }
    RegisterSimTestScene(app.engine().scenes());
    RegisterSimPlayScene(app.engine().scenes());
    app.Frame(ScenarioRunner::kFrame);  // the splash is live before the first command

    ScenarioRunner runner(app, std::cout, std::cerr);
    runner.SetScreenshot([&app](const std::filesystem::path& file, std::string* why) {
        return qv::RenderToPng(app.engine(), file, why);
    });

    std::ifstream scriptFile;
    if (!options.script.empty()) {
        scriptFile.open(options.script);
        if (!scriptFile) {
            std::cerr << "quorvelle-sim: cannot read " << options.script << "\n";
            return 2;
        }
    }
    std::istream& in = options.script.empty() ? std::cin : scriptFile;
    int lineNumber = 0;
    // The quit test comes first, so no further line is awaited on standard input after a quit.
    for (std::string line; !runner.quitRequested() && std::getline(in, line);) {
        ++lineNumber;
        if (!runner.Execute(line)) {
            std::cerr << "quorvelle-sim: line " << lineNumber << " failed: " << line << "\n";
            return 1;
        }
        // Lets a program reading through a pipe see each command's output before sending the next.
        std::cout.flush();
    }
    // Taken after a quit too, but not after a failed command.
    if (!options.screenshot.empty() && !runner.Screenshot(options.screenshot)) return 1;
    return 0;
}
