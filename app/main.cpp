// trendora: the game on the desktop, in a window or headless under a script.
#include <iostream>

#include "DesktopRunner.h"
#include "engine/LaunchOptions.h"

int main(int argc, char** argv) {
    engine::LaunchOptions options;
    std::string error;
    if (!engine::LaunchOptions::parse(argc, argv, options, error)) {
        std::cerr << "trendora: " << error << "\n" << engine::LaunchOptions::usage("trendora");
        return 2;
    }
    if (options.help) {
        std::cout << engine::LaunchOptions::usage("trendora");
        return 0;
    }
    app::DesktopRunner runner(std::move(options));
    return runner.run();
}
