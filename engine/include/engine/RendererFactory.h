#pragma once
// Creating the SDL renderer without seeing SDL: the runner and tests ask for a window or a
// headless software frame here and draw through the Renderer interface.
#include <memory>
#include <string>

#include "engine/Renderer.h"

namespace engine {

// An off-screen software frame of width x height pixels; null (logged) on failure.
std::unique_ptr<Renderer> createHeadlessRenderer(int width, int height);

// Whether a window can be opened here: a display server to talk to (DISPLAY or WAYLAND_DISPLAY)
// or a video driver named in SDL_VIDEODRIVER. `why` says what is missing when there is none.
bool displayAvailable(std::string& why);

// A window showing a width x height frame, letterboxed when the window is resized. Hardware
// renderer where the machine has one, software otherwise. Null (logged) on failure.
std::unique_ptr<Renderer> createWindowRenderer(const std::string& title, int width, int height,
                                               bool resizable = true, bool vsync = true);

}  // namespace engine
