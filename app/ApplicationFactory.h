#pragma once
// Where the runner gets its application object.
#include <memory>
#include <vector>

#include "engine/Application.h"
#include "engine/LaunchOptions.h"
#include "engine/ScriptDriver.h"

namespace app {

// The game's application object, or null while there is none (the runner then shows the
// engine demo). This is the one place that names the game's application class.
std::unique_ptr<engine::Application> createGameApplication();

// The flags the game's host adds to the engine's (the desktop store simulator's --store, ...).
std::vector<engine::ExtraLaunchOption> gameLaunchOptions();

// The test-support hooks. Each program links one definition: trendora_runner the real ones
// (TestSupportHooks.cpp), the shipping trendora none (NoTestSupport.cpp), so test support stays
// out of the game players start.

// Whether this program has the game's script commands and the engine demo.
bool hasTestSupport();

// The engine demo, or null in a program without it.
std::unique_ptr<engine::Application> createEngineDemo();

// The game's playthrough commands (dump-state, new-player, the street's shortcuts...) for an
// application made by createGameApplication; nothing for any other, nor without test support.
void addGameScriptCommands(engine::Application& app, engine::ScriptDriver& driver);

// What a program without test support says when asked for it.
inline constexpr const char* kNoTestSupport = "this build has no script commands; use build/trendora_runner";

}  // namespace app
