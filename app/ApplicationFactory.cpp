/*
 * Ties the runner to DesktopGameApp, building a new one and passing on its launch flags.
 */
#include "ApplicationFactory.h"

#include "desktop/DesktopGameApp.h"

namespace app {

std::unique_ptr<engine::Application> createGameApplication() {
    return std::make_unique<DesktopGameApp>();
}

std::vector<engine::ExtraLaunchOption> gameLaunchOptions() {
    return DesktopGameApp::launchOptions();
}

}  // namespace app
