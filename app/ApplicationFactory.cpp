#include "ApplicationFactory.h"

#include "desktop/DesktopGameApp.h"
#include "test_support/GameScriptCommands.h"

namespace app {

std::unique_ptr<engine::Application> createGameApplication() {
    return std::make_unique<DesktopGameApp>();
}

std::vector<engine::ExtraLaunchOption> gameLaunchOptions() {
    return DesktopGameApp::launchOptions();
}

void addGameScriptCommands(engine::Application& app, engine::ScriptDriver& driver) {
    if (auto* game = dynamic_cast<GameApp*>(&app)) ::addGameScriptCommands(*game, driver);
}

}  // namespace app
