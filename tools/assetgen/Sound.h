#pragma once
// Synthesised sound: effects, music loops and street ambience.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

std::vector<float> synthEffect(const std::string& name);
// A seamless loop: notes that run past the end wrap around to the start.
std::vector<float> synthMusic(const std::string& music, const std::string& kind);
std::vector<float> synthAmbience(const std::string& name);
bool encodeOgg(const std::vector<float>& samples, int rate, std::vector<uint8_t>& out);

}  // namespace assetgen
