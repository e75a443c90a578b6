#pragma once
// The desktop program: sets up the engine's services from the launch options, runs the
// application in a window or headless, feeds it mouse, keyboard and window events, and drives
// an optional command script.
#include <memory>
#include <string>

#include "engine/Application.h"
#include "engine/Clock.h"
#include "engine/LaunchOptions.h"
#include "engine/Renderer.h"
#include "engine/ScriptDriver.h"
#include "engine/WindowEvents.h"

namespace engine {
class StandardScriptCommands;
}

namespace app {

class DesktopRunner {
  public:
    explicit DesktopRunner(engine::LaunchOptions options);
    ~DesktopRunner();
    // The process exit code: 0 on a normal end, 1 when set-up or a script command failed.
    int run();

  private:
    bool setUp(std::string& error);
    void reportFailure(const std::string& error);
    bool launch(std::string& error);
    bool loadScript(std::string& error);
    int runScript();
    void interactiveLoop();
    void tearDown();
    // The whole log into NAME.log in the data directory, the terminal keeping only problems.
    void openDefaultLogFile(const std::string& dataDir);

    // One frame of the game: events (windowed), the clock, the director; rendering when windowed.
    void scriptFrame();
    void loopFrame(double dt);
    void advanceGame(double dt);
    void renderIfWindowed();
    void syncPixelSize();
    void pace();

    void pumpEvents();
    void handleEvent(const engine::WindowEvent& e);
    engine::Vec2 windowToPoints(int x, int y) const;
    void backKey();
    void enterBackground();
    void enterForeground();
    std::string screenshot(const std::string& path);

    engine::LaunchOptions options_;
    std::shared_ptr<engine::VirtualClock> virtualClock_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::Application> app_;
    engine::ScriptDriver driver_;
    std::unique_ptr<engine::StandardScriptCommands> commands_;
    bool quitRequested_ = false;
    bool inBackground_ = false;
    bool mouseDown_ = false, secondFinger_ = false;
    float pixelScale_ = 1;  // the content scale the target was sized for
    uint64_t lastFrameTicks_ = 0;
    std::string scriptText_;
    std::string logPath_;
};

}  // namespace app
