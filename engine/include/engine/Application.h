#pragma once
// The application object the runner drives: one per process. The game derives from it; the
// runner constructs it, hands it the launch options and calls, in order, initInstance() and
// applicationDidFinishLaunching() once each, then the background/foreground pair as the window
// loses and regains focus, and applicationWillTerminate() at the end.
#include <string>

#include "engine/LaunchOptions.h"

namespace engine {

class ScriptDriver;

class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The live application, or null.
    static Application* getInstance();

    // Instance set-up: services, data, random seed. Runs before the window content exists.
    virtual void initInstance() {}
    // Build and run the first scene. False ends the program with an error.
    virtual bool applicationDidFinishLaunching() = 0;
    // Why the launch failed, for the one message the runner prints ("" when it has no reason).
    virtual std::string launchError() const { return ""; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillTerminate() {}

    // The application's name: the runner names the default data directory after it. "" leaves
    // the program's file name.
    virtual std::string applicationName() const { return ""; }

    // Lets the game add script commands (e.g. "dump-state") next to the runner's.
    virtual void addScriptCommands(ScriptDriver& driver) { (void)driver; }

    const LaunchOptions& getLaunchOptions() const { return options_; }
    void setLaunchOptions(const LaunchOptions& options) { options_ = options; }
    // The seed for the random generator: --seed when given, else the current time.
    long randomSeed() const;

  private:
    LaunchOptions options_;
};

}  // namespace engine
