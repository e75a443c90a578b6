#pragma once
// Where the runner gets its application object.
#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/LaunchOptions.h"

namespace app {

// The game's application object, or null while there is none (the runner then shows the
// engine demo). This is the one place that names the game's application class.
std::unique_ptr<engine::Application> createGameApplication();

// The flags the game's host adds to the engine's (the desktop store simulator's --store, ...).
std::vector<engine::ExtraLaunchOption> gameLaunchOptions();

// The game's playthrough commands (dump-state, new-player, the street's shortcuts...) for an
// application made by createGameApplication; nothing for any other.
void addGameScriptCommands(engine::Application& app, engine::ScriptDriver& driver);

}  // namespace app
