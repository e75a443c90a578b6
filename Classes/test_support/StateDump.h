#pragma once
// The game state as data, for the script driver's dump-state and for bug reports: the player
// with every field, owned and worn items, jobs, vouchers, challenges, and the current city and
// shop.
#include <string>

#include "engine/Value.h"

class DataManager;

engine::Value dumpGameState(const DataManager& data);
// JSON text of a value (dictionaries keep their key order), indented by two spaces.
std::string valueToJson(const engine::Value& value);
std::string dumpGameStateJson(const DataManager& data);
