/*
 * Gives access to the most recently constructed Application and supplies a random seed.
 */
#include "engine/Application.h"

#include "engine/Clock.h"

namespace engine {
namespace {
Application* gInstance = nullptr;
}

Application::Application() {
    gInstance = this;
}

Application::~Application() {
    // An older instance must not clear the pointer of a newer one.
    if (gInstance == this) gInstance = nullptr;
}

Application* Application::getInstance() {
    return gInstance;
}

long Application::randomSeed() const {
    return options_.seed ? *options_.seed : static_cast<long>(Clock::current().nowSeconds());
}

}  // namespace engine
