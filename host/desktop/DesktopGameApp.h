#pragma once
// The game as the desktop runner starts it: the application with the desktop host installed
// before the services are set up, its settings taken from the launch options and environment,
// and script commands that choose the store's and the network's answers.
#include <memory>
#include <vector>

#include "DesktopHost.h"
#include "app/GameApp.h"
#include "engine/LaunchOptions.h"

class DesktopGameApp : public GameApp {
  public:
    void initInstance() override;
    void addScriptCommands(engine::ScriptDriver& driver) override;

    DesktopHost* host() const { return host_.get(); }

    // The desktop host's own flags: --store (the simulated store's answer) and --network (link
    // reachability), read by settingsFor.
    static std::vector<engine::ExtraLaunchOption> launchOptions();

    // The host's settings for these launch options: the data directory is the private directory,
    // headless runs start no outside programs, TRENDORA_STORE / TRENDORA_NETWORK and the
    // --store / --network flags pick the simulated answers.
    static DesktopHostSettings settingsFor(const engine::LaunchOptions& options);

  private:
    std::shared_ptr<DesktopHost> host_;
};

// Installs the desktop host as the game's host and points the game's file bridge at its data
// directory (the private directory).
std::shared_ptr<DesktopHost> installDesktopHost(DesktopHostSettings settings);
