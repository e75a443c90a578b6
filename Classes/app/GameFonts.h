#pragma once
// The faces behind the game's Latin ones: Chinese texts draw from a CJK face.
#include <string>
#include <vector>

const std::vector<std::string>& gameFallbackFaces();
// Hands the list to the engine; the faces themselves open only when a text needs them.
void useGameFallbackFaces();
