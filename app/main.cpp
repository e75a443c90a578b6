// trendora (the game players start) and trendora_runner (the same with test support): the game
// on the desktop, in a window or headless under a script.
#include <iostream>

#include "ApplicationFactory.h"
#include "DesktopRunner.h"
#include "engine/LaunchOptions.h"

int main(int argc, char** argv) {
    engine::LaunchOptions options;
    std::string error;
    std::vector<engine::ExtraLaunchOption> extras = app::gameLaunchOptions();
    if (!engine::LaunchOptions::parse(argc, argv, options, error, extras)) {
        std::cerr << "trendora: " << error << "\n" << engine::LaunchOptions::usage("trendora", extras);
        return 2;
    }
    if (options.demo && !app::hasTestSupport()) {
        std::cerr << "trendora: " << app::kNoTestSupport << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << engine::LaunchOptions::usage("trendora", extras);
        return 0;
    }
    app::DesktopRunner runner(std::move(options));
    return runner.run();
}
