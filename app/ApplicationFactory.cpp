#include "ApplicationFactory.h"

namespace app {

std::unique_ptr<engine::Application> createGameApplication() { return nullptr; }

}  // namespace app
