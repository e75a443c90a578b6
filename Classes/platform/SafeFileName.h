#pragma once
// File names made from what a player typed (or a tampered save holds): never a path.
#include <cstddef>
#include <string>

// A file name safe in any folder: path separators, quotes, control and shell-special characters
// become "_", leading dots and spaces are dropped (so "../x" cannot climb), trailing dots and
// spaces too, and the length is bounded to `maxBytes` without cutting a UTF-8 sequence; an
// empty result becomes `fallback`.
std::string safeFileName(const std::string& name, const std::string& fallback = "photo",
                         size_t maxBytes = 120);
