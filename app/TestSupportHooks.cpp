// Linked into trendora_runner only.
#include "ApplicationFactory.h"
#include "app/GameApp.h"
#include "test_support/DemoApplication.h"
#include "test_support/GameScriptCommands.h"

namespace app {

bool hasTestSupport() {
    return true;
}

std::unique_ptr<engine::Application> createEngineDemo() {
    return createDemoApplication();
}

void addGameScriptCommands(engine::Application& app, engine::ScriptDriver& driver) {
    // The cast gives null for an application that is not a GameApp, and nothing is added then. The
    // leading :: names the global function, not this one.
    if (auto* game = dynamic_cast<GameApp*>(&app)) ::addGameScriptCommands(*game, driver);
}

}  // namespace app
