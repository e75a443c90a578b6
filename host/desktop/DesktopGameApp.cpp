/*
 * Starts the game with a simulated desktop host and lets scripts steer that host while the game
 * runs. At start-up the launch options and environment become a settings object, the host is built
 * from it and registered, and only then does the base class initialise. The script commands later
 * write into the settings of that same host, replacing the start-up choices. The photo-check
 * command goes the other way: it reads back the last picture and mail draft the host stored and
 * reports on them as JSON.
 */
#include "DesktopGameApp.h"

#include <cstdlib>
#include <sstream>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Image.h"
#include "engine/ImageCodecs.h"
#include "engine/Log.h"
#include "engine/ScriptDriver.h"
#include "platform/BuildSettings.h"
#include "platform/FileOperationX.h"
#include "platform/IAPWrapperX.h"
#include "street/GameScreens.h"

// The flag names are the keys settingsFor passes to options.extra, so renaming one here means
// renaming it there too.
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

namespace {

// The share of a region's pixels (fractions of the picture, y from the top) within 12 of `rgb`
// on every channel.
double shareNear(const engine::Image& image, const double region[4], uint32_t rgb) {
    // Fractions are cut down to whole pixels and the far edge is left out: in a picture 200 wide,
    // 0.25 to 0.5 covers columns 50 to 99.
    const int ax = static_cast<int>(region[0] * image.width()),
              bx = static_cast<int>(region[2] * image.width());
    const int ay = static_cast<int>(region[1] * image.height()),
              by = static_cast<int>(region[3] * image.height());
    long near = 0, all = 0;
    for (int y = ay; y < by; ++y)
        for (int x = ax; x < bx; ++x) {
            const uint32_t p = image.pixelAt(x, y);
            bool close = true;
            for (int c = 0; c < 3; ++c) {
                // The pixel holds red in its top byte and alpha in its lowest, while rgb is
                // 0xRRGGBB, hence the shifts 24, 16, 8 against 16, 8, 0. Alpha plays no part. A
                // wanted value of 128 accepts 116 to 140.
                const int have = static_cast<int>((p >> (24 - 8 * c)) & 0xff);
                const int want = static_cast<int>((rgb >> (16 - 8 * c)) & 0xff);
                close = close && std::abs(have - want) <= 12;
            }
            near += close;
            ++all;
        }
    // A region with no width or height, or with its corners swapped, visits no pixels; the test
    // avoids dividing by zero.
    return all ? static_cast<double>(near) / static_cast<double>(all) : 0.0;
}

}  // namespace

DesktopHostSettings DesktopGameApp::settingsFor(const engine::LaunchOptions& options) {
    DesktopHostSettings s;
    // "pictures" is appended below without a separator, so this path has to end in one.
    s.dataDirectory = engine::FileUtils::getInstance().getWritablePath();
    // With an explicit data directory everything the game writes stays inside it.
    if (!options.dataDir.empty()) s.picturesDirectory = s.dataDirectory + "pictures";
    s.launchPrograms = !options.headless;
    // This is only the starting value; a network word from the flag or the environment can replace
    // it further down.
    s.network = options.headless ? NetworkMode::Online : NetworkMode::Auto;

    // A flag wins over its environment variable, which is looked at only when the flag is empty:
    // --network offline with TRENDORA_NETWORK=online gives offline.
    std::string store = options.extra("--store"), network = options.extra("--network");
    if (store.empty())
        if (const char* env = std::getenv("TRENDORA_STORE")) store = env;
    if (network.empty())
        if (const char* env = std::getenv("TRENDORA_NETWORK")) network = env;
    // An unknown word is logged and start-up goes on, here and for the video and network answers.
    if (!store.empty() && !parseStoreAnswer(store, &s.storeAnswer))
        engine::log("#HOST_DESKTOP: unknown store answer '%s'; the store answers purchased", store.c_str());
    if (const char* env = std::getenv("TRENDORA_VIDEO"))
        if (!parseVideoAnswer(env, &s.videoAnswer))
            engine::log("#HOST_DESKTOP: unknown video answer '%s'; videos are shown", env);
    if (!network.empty() && !parseNetworkMode(network, &s.network))
        engine::log("#HOST_DESKTOP: unknown network mode '%s'", network.c_str());
    s.onQuit = [] { engine::Director::getInstance().end(); };
    s.listPrice = [](const std::string& productId) { return IAPWrapperX::getPriceWithProductId(productId); };
    // The links are copied at this point, so the build settings must already be loaded when
    // settingsFor is called.
    s.storePageUrl = buildSettings().storeLinkUrl;
    s.moreGamesUrl = buildSettings().moreGamesUrl;
    return s;
}

std::shared_ptr<DesktopHost> installDesktopHost(DesktopHostSettings settings) {
    // The directory has to be read before the next statement, which moves the settings away.
    if (!settings.dataDirectory.empty()) FileOperationX::setPrivateDirectory(settings.dataDirectory);
    auto host = std::make_shared<DesktopHost>(std::move(settings));
    setHost(host);
    return host;
}

// The order matters: the environment is loaded first because settingsFor copies links from the
// build settings, and the host is installed and the game screens registered before
// GameApp::initInstance runs.
void DesktopGameApp::initInstance() {
    mutableBuildSettings().loadFromEnvironment();
    host_ = installDesktopHost(settingsFor(getLaunchOptions()));
    engine::log("#HOST_DESKTOP: store answers %s, pictures in %s",
                storeAnswerName(host_->settings().storeAnswer), host_->picturesDirectory().c_str());
    registerGameScreens(screenMakers());
    GameApp::initInstance();
}

// Handlers return "" on success and a message otherwise. They keep a pointer to this object, so
// the driver must not run them after it is gone. host_ is tested when a command runs, not when it
// is added, so adding commands before initInstance is fine.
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
            // COINS is optional, and leaving it out keeps the earlier reward. It is checked before
            // anything is stored, so "video skipped 50x" changes neither the reward nor the
            // answer.
            if (c.args.size() == 2) {
                char* end = nullptr;
                long coins = std::strtol(c.args[1].c_str(), &end, 10);
                // strtol also leaves end at the terminator for an empty word, so that case needs
                // its own test. A number too large for long is clamped to its limit and refused by
                // the range check.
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
    driver.addCommand(
        "photos",
        [this](const engine::ScriptCommand& c) -> std::string {
            if (!host_) return "the desktop host is not installed";
            if (c.args.size() != 1 || (c.args[0] != "stored" && c.args[0] != "refused"))
                return "usage: photos stored|refused";
            host_->settings().refusePhotos = c.args[0] == "refused";
            return "";
        },
        "photos stored|refused");
    // What the last stored photo holds, for playthroughs: its file, size, whether it decodes,
    // whether it is opaque, and the share of a region's pixels near a colour.
    driver.addCommand(
        "photo-check",
        [this](const engine::ScriptCommand& c) -> std::string {
            // Only bad arguments, an uninstalled host or an unwritable output file make the
            // command fail. A missing or undecodable photo is still a result: the JSON then says
            // decoded false and regionShare 0.
            const char* usage = "usage: photo-check FILE.json X0 Y0 X1 Y1 RRGGBB (fractions, y from the top)";
            if (!host_) return "the desktop host is not installed";
            if (c.args.size() != 6) return usage;
            double region[4];
            for (int i = 0; i < 4; ++i) {
                char* end = nullptr;
                region[i] = std::strtod(c.args[static_cast<size_t>(i) + 1].c_str(), &end);
                if (*end || region[i] < 0 || region[i] > 1) return usage;
            }
            char* end = nullptr;
            const unsigned long rgb = std::strtoul(c.args[5].c_str(), &end, 16);
            if (*end || c.args[5].size() != 6) return usage;
            const std::string& path = host_->lastStoredPicture();
            std::vector<uint8_t> bytes =
                path.empty() ? std::vector<uint8_t>{} : engine::FileUtils::getInstance().getFileData(path);
            engine::Image image =
                bytes.empty() ? engine::Image() : engine::decodePng(bytes.data(), bytes.size(), path);
            bool opaque = !image.empty();
            // Pixels are four bytes with alpha last, so the scan starts at 3 and stops at the
            // first value below 255. An empty image starts out as not opaque.
            for (size_t i = 3; opaque && i < image.pixels().size(); i += 4) opaque = image.pixels()[i] == 255;
            const std::string& draft = host_->lastMailDraft();
            const std::string mail =
                draft.empty() ? "" : engine::FileUtils::getInstance().getStringFromFile(draft);
            // Without a slash in the path, find_last_of returns npos, and adding 1 wraps to 0, so
            // the whole path is taken as the name. The quotes make the match cover the full name,
            // in the form composeMailDraft writes it.
            const std::string attached = "filename=\"" + path.substr(path.find_last_of('/') + 1) + "\"";
            const bool attaches = !path.empty() &&
                                  mail.find("Content-Type: image/png") != std::string::npos &&
                                  mail.find(attached) != std::string::npos;
            std::ostringstream json;
            json << "{\"mailDraft\": \"" << draft
                 << "\", \"mailAttachesPhoto\": " << (attaches ? "true" : "false") << ", \"path\": \"" << path
                 << "\", \"decoded\": " << (image.empty() ? "false" : "true")
                 << ", \"width\": " << image.width() << ", \"height\": " << image.height()
                 << ", \"opaque\": " << (opaque ? "true" : "false") << ", \"regionShare\": "
                 << (image.empty() ? 0.0 : shareNear(image, region, static_cast<uint32_t>(rgb))) << "}\n";
            if (!engine::FileUtils::getInstance().writeStringToFile(c.args[0], json.str()))
                return "cannot write " + c.args[0];
            return "";
        },
        "photo-check FILE.json X0 Y0 X1 Y1 RRGGBB");
}
