#pragma once
// The game's own script commands (besides the engine's), registered by the runner on its script
// driver: "dump-state", "new-player", "answer-gate", "choose-city", the street's shortcuts
// ("tap-shop", "street-sale", "street-ticket", "tap-cash", "challenge-set", "day-challenges"),
// the shop's ("wheel-variance") and the photo studio's and new game's ("photo-target",
// "kill-during-clear"). They are playthrough and bug-report tools, so they live here and not in
// the game's libraries.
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
// "photo-target" and "kill-during-clear" (PhotoSettingsScriptCommands.cpp).
void addPhotoSettingsScriptCommands(GameApp& app, engine::ScriptDriver& driver);

// The state for the script driver and bug reports: the game state, the screen and scene on top,
// the popup in front, and the street's, shop window's and wardrobe's own state.
std::string gameStateJson(const GameApp& app);
