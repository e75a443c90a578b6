#pragma once
// The engine demo: sprites, labels, a menu, actions and particles on one screen. The runner
// shows it with --demo (or when a build has no game application).
#include <memory>

#include "engine/Application.h"

namespace app {

std::unique_ptr<engine::Application> createDemoApplication();

}  // namespace app
