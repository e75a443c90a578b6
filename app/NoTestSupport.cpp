// Linked into the shipping trendora only: the engine's own script commands remain.
#include "ApplicationFactory.h"

namespace app {

bool hasTestSupport() {
    return false;
}

std::unique_ptr<engine::Application> createEngineDemo() {
    return nullptr;
}

void addGameScriptCommands(engine::Application&, engine::ScriptDriver&) {}

}  // namespace app
