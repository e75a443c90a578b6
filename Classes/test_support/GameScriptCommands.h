#pragma once
// The game's own script commands (besides the engine's), registered by the runner on its script
// driver: "dump-state", "new-player", "answer-gate", "choose-city" and the street's shortcuts
// ("tap-shop", "street-sale", "street-ticket", "challenge-set") and the shop's ("wheel-variance"). They are
// playthrough and bug-report tools, so they live here and not in the game's libraries.
#include <string>

class GameApp;

namespace engine {
class ScriptDriver;
}

void addGameScriptCommands(GameApp& app, engine::ScriptDriver& driver);
// The street's shortcuts alone (StreetScriptCommands.cpp).
void addStreetScriptCommands(engine::ScriptDriver& driver);
// Inside a shop: "wheel-variance" (ShopScriptCommands.cpp).
void addShopScriptCommands(engine::ScriptDriver& driver);

// The state for the script driver and bug reports: the game state, the screen and scene on top,
// the popup in front, and the street's, shop window's and wardrobe's own state.
std::string gameStateJson(const GameApp& app);
