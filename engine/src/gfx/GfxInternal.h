#pragma once
// Shared by the graphics sources; not part of the public interface.
#include <string>

#include "engine/Image.h"

namespace engine {
class Renderer;
namespace gfx {
float directorContentScale();
Renderer* directorRenderer();
// The format a texture made from `image` is stored in when `requested` is asked for.
PixelFormat storageFormatFor(const Image& image, PixelFormat requested);
bool isFullScreenOpaque(const Image& image);
// Reads and decodes a picture file by full path; empty (logged) on failure.
Image loadImageFile(const std::string& fullPath);
}  // namespace gfx
}  // namespace engine
