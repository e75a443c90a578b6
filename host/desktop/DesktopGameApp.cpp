#include "DesktopGameApp.h"

#include <cstdlib>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ScriptDriver.h"
#include "platform/BuildSettings.h"
#include "platform/FileOperationX.h"
#include "platform/IAPWrapperX.h"

std::vector<engine::ExtraLaunchOption> DesktopGameApp::launchOptions() {
    return {
        {"--store",
         "ANSWER",
         {"purchased", "failed", "cancelled", "unavailable"},
         "the simulated store: purchased (default), failed, cancelled, unavailable"},
        {"--network",
         "MODE",
         {"auto", "online", "offline"},
         "link reachability: auto (default), online, offline"},
    };
}

DesktopHostSettings DesktopGameApp::settingsFor(const engine::LaunchOptions& options) {
    DesktopHostSettings s;
    s.dataDirectory = engine::FileUtils::getInstance().getWritablePath();
    // With an explicit data directory everything the game writes stays inside it.
    if (!options.dataDir.empty()) s.picturesDirectory = s.dataDirectory + "pictures";
    s.launchPrograms = !options.headless;
    s.network = options.headless ? NetworkMode::Online : NetworkMode::Auto;

    std::string store = options.extra("--store"), network = options.extra("--network");
    if (store.empty())
        if (const char* env = std::getenv("TRENDORA_STORE")) store = env;
    if (network.empty())
        if (const char* env = std::getenv("TRENDORA_NETWORK")) network = env;
    if (!store.empty() && !parseStoreAnswer(store, &s.storeAnswer))
        engine::log("#HOST_DESKTOP: unknown store answer '%s'; the store answers purchased", store.c_str());
    if (const char* env = std::getenv("TRENDORA_VIDEO"))
        if (!parseVideoAnswer(env, &s.videoAnswer))
            engine::log("#HOST_DESKTOP: unknown video answer '%s'; videos are shown", env);
    if (!network.empty() && !parseNetworkMode(network, &s.network))
        engine::log("#HOST_DESKTOP: unknown network mode '%s'", network.c_str());
    s.onQuit = [] { engine::Director::getInstance().end(); };
    s.listPrice = [](const std::string& productId) { return IAPWrapperX::getPriceWithProductId(productId); };
    s.storePageUrl = buildSettings().storeLinkUrl;
    s.moreGamesUrl = buildSettings().moreGamesUrl;
    return s;
}

std::shared_ptr<DesktopHost> installDesktopHost(DesktopHostSettings settings) {
    if (!settings.dataDirectory.empty()) FileOperationX::setPrivateDirectory(settings.dataDirectory);
    auto host = std::make_shared<DesktopHost>(std::move(settings));
    setHost(host);
    return host;
}

void DesktopGameApp::initInstance() {
    mutableBuildSettings().loadFromEnvironment();
    host_ = installDesktopHost(settingsFor(getLaunchOptions()));
    engine::log("#HOST_DESKTOP: store answers %s, pictures in %s",
                storeAnswerName(host_->settings().storeAnswer), host_->picturesDirectory().c_str());
    GameApp::initInstance();
}

void DesktopGameApp::addScriptCommands(engine::ScriptDriver& driver) {
    GameApp::addScriptCommands(driver);
    driver.addCommand(
        "store",
        [this](const engine::ScriptCommand& c) -> std::string {
            StoreAnswer a;
            if (!host_) return "the desktop host is not installed";
            if (c.args.size() != 1 || !parseStoreAnswer(c.args[0], &a))
                return "usage: store purchased|failed|cancelled|unavailable";
            host_->settings().storeAnswer = a;
            return "";
        },
        "store purchased|failed|cancelled|unavailable");
    driver.addCommand(
        "video",
        [this](const engine::ScriptCommand& c) -> std::string {
            VideoAnswer a;
            if (!host_) return "the desktop host is not installed";
            if (c.args.empty() || c.args.size() > 2 || !parseVideoAnswer(c.args[0], &a))
                return "usage: video shown|skipped|unavailable [COINS]";
            if (c.args.size() == 2) {
                char* end = nullptr;
                long coins = std::strtol(c.args[1].c_str(), &end, 10);
                if (c.args[1].empty() || *end || coins < 0 || coins > 1000000)
                    return "video: COINS wants 0..1000000";
                host_->settings().videoReward = static_cast<int>(coins);
            }
            host_->settings().videoAnswer = a;
            return "";
        },
        "video shown|skipped|unavailable [COINS]");
    driver.addCommand(
        "network",
        [this](const engine::ScriptCommand& c) -> std::string {
            NetworkMode m;
            if (!host_) return "the desktop host is not installed";
            if (c.args.size() != 1 || !parseNetworkMode(c.args[0], &m))
                return "usage: network online|offline|auto";
            host_->settings().network = m;
            return "";
        },
        "network online|offline|auto");
}
