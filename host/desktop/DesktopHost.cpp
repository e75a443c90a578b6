/*
 * Answers the game's host calls by looking the method name up in a table of handlers that the
 * constructor fills through buildHandlers. A call checks the name, then the argument types, and
 * only then runs the handler, which reads its arguments with str and integer and wraps its result
 * with done, answerBool or answerText. Things that take time are kept as state, a playing video
 * and a list of due notifications. The update method compares both with the engine clock, so
 * neither finishes unless update is called regularly. Outside programs start through the launcher,
 * and news for the game goes through native_callbacks.
 */
#include "DesktopHost.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>

#include "DesktopFiles.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "platform/NativeCallbacks.h"

namespace {

// Gives an empty string when the index is past the end or the argument holds another type, so
// handlers need no checks of their own. The fallback is static because a reference to it leaves
// the function.
const std::string& str(const HostArgs& a, size_t i) {
    static const std::string empty;
    return i < a.size() && std::holds_alternative<std::string>(a[i]) ? std::get<std::string>(a[i]) : empty;
}
int32_t integer(const HostArgs& a, size_t i) {
    return i < a.size() && std::holds_alternative<int32_t>(a[i]) ? std::get<int32_t>(a[i]) : 0;
}

// Built in place: GCC's uninitialised-use analysis misreads a moved-in variant here.
std::optional<HostValue> done() {
    // An engaged optional holding alternative 0 means "handled, no value", which differs from the
    // nullopt that call gives for an unknown method. The indices 0, 1 and 2 used here and below
    // follow the order of the alternatives in HostValue and must change with it.
    return std::optional<HostValue>(std::in_place, std::in_place_index<0>);
}
std::optional<HostValue> answerBool(bool b) {
    return std::optional<HostValue>(std::in_place, std::in_place_index<1>, b);
}
std::optional<HostValue> answerText(std::string s) {
    return std::optional<HostValue>(std::in_place, std::in_place_index<2>, std::move(s));
}

std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    // "/a/b.png" gives "b.png", a name without a slash comes back whole, and a path ending in a
    // slash gives "".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An empty file counts as read, with an empty vector; only a stream error during the read
    // fails here.
    return !in.bad();
}

std::string rfc5322Date(std::time_t t) {
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[64];
    // The fields come from gmtime_r, so the fixed "+0000" is true. Time 0 gives "Thu, 01 Jan 1970
    // 00:00:00 +0000" in the C locale, which also supplies the day and month names.
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buf;
}

// Host and port of an http(s) address.
bool splitWebUrl(const std::string& url, std::string* host, std::string* port) {
    if (!desktop::isWebUrl(url)) return false;
    bool https = url.rfind("https://", 0) == 0;
    std::string rest = url.substr(https ? 8 : 7);
    // Only the part between the scheme and the path matters here: "u@host:8080/a?b" becomes
    // "u@host:8080", and the next step drops everything up to the last '@', leaving "host:8080".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
    *port = https ? "443" : "80";
    // Brackets hold an IPv6 address, whose own colons must not be taken for the port separator. In
    // "[::1]:8080" the closing bracket is at 4, so the host is "::1" and the port starts at 6.
    if (!rest.empty() && rest[0] == '[') {
        size_t close = rest.find(']');
        if (close == std::string::npos) return false;
        *host = rest.substr(1, close - 1);
        if (close + 2 <= rest.size() && rest[close + 1] == ':') *port = rest.substr(close + 2);
    } else {
        size_t colon = rest.find(':');
        *host = rest.substr(0, colon);
        if (colon != std::string::npos) *port = rest.substr(colon + 1);
    }
    // A colon with nothing after it leaves the port empty, and that is refused here along with an
    // empty host.
    return !host->empty() && !port->empty();
}

}  // namespace

// Matches the exact lower-case words that storeAnswerName produces, so the two convert back and
// forth. Unknown text gives false and leaves *out as it was, so the caller's earlier value stands.
bool parseStoreAnswer(const std::string& text, StoreAnswer* out) {
    if (text == "purchased")
        *out = StoreAnswer::Purchased;
    else if (text == "failed")
        *out = StoreAnswer::Failed;
    else if (text == "cancelled")
        *out = StoreAnswer::Cancelled;
    else if (text == "unavailable")
        *out = StoreAnswer::Unavailable;
    else
        return false;
    return true;
}

const char* storeAnswerName(StoreAnswer a) {
    switch (a) {
        case StoreAnswer::Purchased:
            return "purchased";
        case StoreAnswer::Failed:
            return "failed";
        case StoreAnswer::Cancelled:
            return "cancelled";
        // Covers Unavailable and also a number outside the enum, so a printable name comes back in
        // every case.
        default:
            return "unavailable";
    }
}

// Keeps the same contract as parseStoreAnswer: exact words, and *out untouched on failure.
bool parseVideoAnswer(const std::string& text, VideoAnswer* out) {
    if (text == "shown")
        *out = VideoAnswer::Shown;
    else if (text == "skipped")
        *out = VideoAnswer::Skipped;
    else if (text == "unavailable")
        *out = VideoAnswer::Unavailable;
    else
        return false;
    return true;
}

const char* videoAnswerName(VideoAnswer a) {
    switch (a) {
        case VideoAnswer::Shown:
            return "shown";
        case VideoAnswer::Skipped:
            return "skipped";
        default:
            return "unavailable";
    }
}

bool parseNetworkMode(const std::string& text, NetworkMode* out) {
    if (text == "auto")
        *out = NetworkMode::Auto;
    else if (text == "online")
        *out = NetworkMode::Online;
    else if (text == "offline")
        *out = NetworkMode::Offline;
    else
        return false;
    return true;
}

DesktopHost::DesktopHost(DesktopHostSettings settings, std::shared_ptr<ProcessLauncher> launcher)
    : settings_(std::move(settings)), launcher_(std::move(launcher)) {
    // Later code dereferences launcher_ without a check, so a missing one is replaced here. The
    // handlers built next capture this, so they stay bound to this very object and would not
    // follow a copy of it.
    if (!launcher_) launcher_ = std::make_shared<SpawnLauncher>();
    buildHandlers();
}

std::string DesktopHost::picturesDirectory() const {
    return settings_.picturesDirectory.empty() ? desktop::defaultPicturesDirectory()
                                               : settings_.picturesDirectory;
}

std::string DesktopHost::mailDirectory() const {
    // The slash is added only when needed, so "/data" and "/data/" both give "/data/mail".
    return settings_.mailDirectory.empty() ? withSlash(settings_.dataDirectory) + "mail"
                                           : settings_.mailDirectory;
}

std::optional<HostValue> DesktopHost::call(const HostMethod& method, const HostArgs& args) {
    auto it = handlers_.find(std::string(method.name));
    // Empty means that no handler has this name. A known method with unfitting arguments gets a
    // real answer below instead.
    if (it == handlers_.end()) return std::nullopt;
    if (!argumentsMatch(method, args)) {
        engine::log("#HOST_DESKTOP: %s called with arguments that do not fit %.*s", it->first.c_str(),
                    static_cast<int>(method.signature.size()), method.signature.data());
        // The neutral answer has the type the method declares, so a caller that reads a bool or a
        // string still finds one.
        if (method.returns() == HostReturn::Bool) return answerBool(false);
        if (method.returns() == HostReturn::String) return answerText("");
        return done();
    }
    return it->second(args);
}

void DesktopHost::update() {
    // Only SpawnLauncher keeps children to collect; another launcher passed to the constructor is
    // skipped.
    if (auto* spawn = dynamic_cast<SpawnLauncher*>(launcher_.get())) spawn->reapChildren();
    double now = engine::Clock::current().now();
    if (video_ && video_->ends <= now) finishVideo();
    // The index advances only when nothing was removed, because erase moves the next notification
    // into the same place.
    for (size_t i = 0; i < notifications_.size();) {
        if (notifications_[i].due <= now) {
            // Copied first, since erase destroys the element that showNotification still needs.
            Notification n = notifications_[i];
            notifications_.erase(notifications_.begin() + static_cast<long>(i));
            showNotification(n);
        } else {
            ++i;
        }
    }
}

// The phone's video player covers the game while it plays; here the game waits (its director is
// paused by adStarted) for the video's length on the engine clock, then hears how it went.
void DesktopHost::startVideo(const std::string& zoneId) {
    // Only one video plays at a time, and a request during it gets no callbacks of its own.
    if (video_) {
        engine::log("#HOST_DESKTOP: video for %s asked while one plays; ignored", zoneId.c_str());
        return;
    }
    VideoAnswer answer = settings_.videoAnswer;
    engine::log("#HOST_DESKTOP: video simulator: zone %s -> %s", zoneId.c_str(), videoAnswerName(answer));
    if (answer == VideoAnswer::Unavailable) {
        // finishVideo reads video_, so it is filled in even though nothing plays. The game then
        // gets the three ending callbacks with shown false and amount 0, before this call returns
        // and without adColonyAdStarted.
        video_ = PlayingVideo{zoneId, 0, false, 0};
        finishVideo();
        return;
    }
    bool shown = answer == VideoAnswer::Shown;
    // A skipped video lasts as long as a watched one; only the flag and the amount differ. With
    // the default settings, a video started at 10.0 ends at 12.0 and pays 25 if watched, 0 if
    // skipped.
    video_ = PlayingVideo{zoneId, engine::Clock::current().now() + settings_.videoSeconds, shown,
                          shown ? settings_.videoReward : 0};
    native_callbacks::adColonyAdStarted(zoneId);
}

void DesktopHost::finishVideo() {
    // Needs a video in video_. It is copied out and cleared before the callbacks, so a callback
    // that asks for another video is not turned away, and the new one is not wiped afterwards.
    PlayingVideo v = *video_;
    video_.reset();
    engine::log("#HOST_DESKTOP: video for %s ended (%s)", v.zoneId.c_str(),
                v.shown ? "watched" : "closed early");
    native_callbacks::adColonyAttemptFinished(v.shown, v.zoneId);
    native_callbacks::adColonyAdFinished(v.shown, v.zoneId);
    native_callbacks::adColonyVideoAdFinished(v.shown, v.zoneId, v.amount);
}

void DesktopHost::launch(const std::vector<std::string>& argv, const char* what) {
    // argv must not be empty, as both its first and last elements are read. With launching off,
    // the last one is logged: the address for the browser, the picture path for the mail program.
    if (!settings_.launchPrograms) {
        engine::log("#HOST_DESKTOP: %s (not started in this run): %s", what, argv.back().c_str());
        return;
    }
    // Looked up first so that a missing program is logged by name. Callers are not told, so
    // openUrl and sendMail can return true with nothing started.
    if (launcher_->findProgram(argv[0]).empty()) {
        engine::log("#HOST_DESKTOP: %s: %s is not installed", what, argv[0].c_str());
        return;
    }
    launcher_->launch(argv);
}

bool DesktopHost::openUrl(const std::string& url) {
    // xdg-open also opens local files and other schemes, so this check is what limits the game's
    // links to web pages.
    if (!desktop::isWebUrl(url)) {
        engine::log("#HOST_DESKTOP: refused to open '%s' (only http and https addresses open)", url.c_str());
        return false;
    }
    engine::log("#HOST_DESKTOP: opening %s", url.c_str());
    launch({"xdg-open", url}, "browser");
    return true;
}

bool DesktopHost::reachable(const std::string& url) {
    // The two fixed modes answer before the address is even parsed, so Online says true for any
    // text.
    if (settings_.network == NetworkMode::Online) return true;
    if (settings_.network == NetworkMode::Offline) return false;
    std::string host, port;
    if (!splitWebUrl(url, &host, &port)) return false;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return false;
    bool ok = false;
    // 1.5 seconds become 1500 ms. The limit applies to each address in turn, so a host with three
    // silent addresses can take 4.5 seconds, plus the name lookup, which this limit does not
    // cover.
    int timeoutMs = static_cast<int>(settings_.reachabilityTimeoutSeconds * 1000);
    for (addrinfo* ai = found; ai && !ok; ai = ai->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and poll can apply the
        // timeout. SOCK_CLOEXEC keeps the descriptor out of programs the launcher starts.
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, timeoutMs) == 1) {
                int err = 0;
                socklen_t len = sizeof err;
                // Writable only means that the attempt has ended, and a refused connection reports
                // ready too. SO_ERROR tells the two apart, with 0 for connected.
                ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
            }
        }
        ::close(fd);
    }
    ::freeaddrinfo(found);
    return ok;
}

std::string DesktopHost::storePicture(const std::string& sourcePath) {
    if (settings_.refusePhotos) {
        engine::log("#HOST_DESKTOP: the photo store refuses '%s'", sourcePath.c_str());
        return "";
    }
    std::vector<uint8_t> data;
    if (!readWholeFile(sourcePath, &data)) {
        engine::log("#HOST_DESKTOP: photo '%s' cannot be read", sourcePath.c_str());
        return "";
    }
    // The content is checked, not the file name, and before the folder is made, so a wrong file
    // leaves nothing on disk.
    if (!desktop::isPng(data)) {
        engine::log("#HOST_DESKTOP: photo '%s' is not a PNG picture", sourcePath.c_str());
        return "";
    }
    std::string dir = picturesDirectory();
    auto& files = engine::FileUtils::getInstance();
    if (!files.createDirectory(dir)) {
        engine::log("#HOST_DESKTOP: cannot create the pictures folder '%s'", dir.c_str());
        return "";
    }
    std::string stem = baseName(sourcePath);
    // "photo.png" becomes "photo", so the ending added below is not doubled. A file named just
    // ".png" keeps its name, as the stem would otherwise be empty, and the match is
    // case-sensitive.
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    std::string target = desktop::uniquePath(dir, desktop::sanitizeFileName(stem), ".png");
    if (target.empty() || !files.writeFileAtomically(target, data.data(), data.size())) {
        engine::log("#HOST_DESKTOP: cannot write the photo into '%s'", dir.c_str());
        return "";
    }
    engine::log("#HOST_DESKTOP: photo stored as %s", target.c_str());
    // Set only after a successful write, so a failed attempt leaves the previous path in place.
    lastStoredPicture_ = target;
    return target;
}

bool DesktopHost::sendMail(const std::string& storedPicture, const std::string& subject,
                           const std::string& htmlBody) {
    desktop::MailDraft draft;
    if (!readWholeFile(storedPicture, &draft.attachment) || !desktop::isPng(draft.attachment)) {
        engine::log("#HOST_DESKTOP: e-mail picture '%s' cannot be read", storedPicture.c_str());
        return false;
    }
    // One reading of the clock serves both the date header and the boundary. At second 1000 with a
    // 2048-byte picture, the boundary ends in "-1000-2048".
    auto now = static_cast<std::time_t>(engine::Clock::current().now());
    draft.subject = subject;
    draft.htmlBody = htmlBody;
    draft.attachmentName = baseName(storedPicture);
    draft.date = rfc5322Date(now);
    draft.boundary = "trendora-" + std::to_string(static_cast<long long>(now)) + "-" +
                     std::to_string(draft.attachment.size());
    std::string dir = mailDirectory();
    auto& files = engine::FileUtils::getInstance();
    std::string stem = baseName(storedPicture);
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0) stem.resize(stem.size() - 4);
    std::string path =
        files.createDirectory(dir) ? desktop::uniquePath(dir, desktop::sanitizeFileName(stem), ".eml") : "";
    if (path.empty() || !files.writeStringToFile(path, desktop::composeMailDraft(draft))) {
        engine::log("#HOST_DESKTOP: cannot write the e-mail draft into '%s'", dir.c_str());
        return false;
    }
    lastMailDraft_ = path;
    engine::log("#HOST_DESKTOP: e-mail draft written to %s", path.c_str());
    // The draft keeps the HTML body, while the mail program gets a plain-text version and the
    // picture's path. This comes last, and the result is true once the draft is written, whether
    // or not a program starts.
    launch({"xdg-email", "--subject", desktop::headerSafe(subject), "--body",
            desktop::plainTextOfHtml(htmlBody), "--attach", storedPicture},
           "mail program");
    return true;
}

void DesktopHost::showNotification(const Notification& n) {
    engine::log("#HOST_DESKTOP: notification %d: %s - %s", n.id, n.title.c_str(), n.text.c_str());
    // The "--" ends the options, so a title that begins with a dash is still shown as text.
    if (settings_.launchPrograms && !launcher_->findProgram("notify-send").empty())
        launcher_->launch({"notify-send", "--app-name=Trendora World", "--", n.title, n.text});
}

void DesktopHost::buildHandlers() {
    auto& h = handlers_;
    // Makes a handler that logs its arguments and answers with no value. It keeps the pointer, not
    // a copy of the text, so the name must outlive the host, as the string literals used below do.
    auto logOnly = [](const char* what) {
        return [what](const HostArgs& a) -> std::optional<HostValue> {
            std::string text;
            for (const auto& arg : a) text += (text.empty() ? "" : ", ") + hostArgText(arg);
            engine::log("#HOST_DESKTOP: %s(%s)", what, text.c_str());
            return done();
        };
    };

    h["openURL"] = [this](const HostArgs& a) {
        openUrl(str(a, 0));
        return done();
    };
    h["reachabilityTest"] = [this](const HostArgs& a) { return answerBool(reachable(str(a, 0))); };
    h["doesResourceExist"] = [](const HostArgs& a) {
        return answerBool(engine::FileUtils::getInstance().isFileExist(str(a, 0)));
    };
    h["quitGame"] = [this](const HostArgs&) {
        engine::logLine("#HOST_DESKTOP: quit");
        // The callback is optional; without one the request is only logged.
        if (settings_.onQuit) settings_.onQuit();
        return done();
    };
    h["showLoadingSpinner"] = [this](const HostArgs&) {
        spinnerVisible_ = true;
        return done();
    };
    h["hideLoadingSpinner"] = [this](const HostArgs&) {
        spinnerVisible_ = false;
        return done();
    };

    // The rating prompt: the desktop has no store dialog; "rate us" opens the store page.
    for (const char* m :
         {"appiraterPassLocalisation", "appiraterPassThresholds", "appiraterPassAppId",
          "appiraterAppLaunched", "appiraterAppEnteredForeground", "appiraterAppDidSignificantEvent"})
        h[m] = [](const HostArgs&) { return done(); };
    h["appiraterForceRateUs"] = [this](const HostArgs&) {
        if (!settings_.storePageUrl.empty()) openUrl(settings_.storePageUrl);
        return done();
    };

    // No social network on the desktop: nothing is ever logged in.
    for (const char* m :
         {"fbSetup", "fbLogin", "fbLogout", "fbGetPlayerInfo", "fbPublishMessage", "fbPublishImageFile"})
        h[m] = logOnly(m);
    h["fbIsSessionValid"] = [](const HostArgs&) { return answerBool(false); };

    // The store simulator.
    h["iapSetup"] = [](const HostArgs&) { return done(); };
    // Each argument is a product id and gets its own iapSendItemData call, made before this
    // request returns.
    h["iapRequestItemData"] = [this](const HostArgs& a) {
        for (size_t i = 0; i < a.size(); ++i) {
            char price[32];
            float listPrice = settings_.listPrice ? settings_.listPrice(str(a, i)) : 0.0f;
            // The two bytes are the pound sign in UTF-8, so 1.5 is sent as "£1.50". Without a
            // listPrice function every price is 0.00.
            std::snprintf(price, sizeof price, "\xC2\xA3%.2f", static_cast<double>(listPrice));
            native_callbacks::iapSendItemData(str(a, i), price);
        }
        return done();
    };
    h["iapRequestPurchase"] = [this](const HostArgs& a) {
        StoreAnswer answer = settings_.storeAnswer;
        engine::log("#HOST_DESKTOP: store simulator: %s x%d -> %s", str(a, 0).c_str(), integer(a, 1),
                    storeAnswerName(answer));
        // Refused before any response is sent, so iapSendResponse below only gets the states 0, 1
        // and 2.
        if (answer == StoreAnswer::Unavailable) return answerBool(false);
        // Static, so order ids run on as "desktop-1", "desktop-2" for the whole process, even
        // across hosts. Failed and cancelled purchases use up a number too.
        static int order = 0;
        native_callbacks::iapSendResponse(str(a, 0), "desktop-" + std::to_string(++order),
                                          static_cast<int>(answer));
        return answerBool(true);
    };

    // These do nothing but must stay in the table, because call would otherwise report them as
    // unknown methods.
    for (const char* m :
         {"googleAnalyticsInit", "googleAnalyticsSendScreen", "adjustInit", "adjustTrackEvent",
          "adjustTrackPurchaseEvent", "adjustAddParam", "peltoTrackEvent", "peltoAddParam"})
        h[m] = [](const HostArgs&) { return done(); };

    h["onSubmitNotification"] = [this](const HostArgs& a) {
        // The arguments are title, text, delay in seconds and id, in that order. A delay of 60
        // submitted at 100.0 is due at 160.0.
        Notification n{integer(a, 3), str(a, 0), str(a, 1), engine::Clock::current().now() + integer(a, 2)};
        engine::log("#HOST_DESKTOP: notification %d due in %d s: %s", n.id, integer(a, 2), n.title.c_str());
        // An id is pending at most once: submitting it again replaces the earlier text and time.
        std::erase_if(notifications_, [&](const Notification& o) { return o.id == n.id; });
        notifications_.push_back(std::move(n));
        return done();
    };
    h["onCancelNotification"] = [this](const HostArgs& a) {
        int id = integer(a, 0);
        std::erase_if(notifications_, [&](const Notification& o) { return o.id == id; });
        return done();
    };
    h["onCancelAllNotifications"] = [this](const HostArgs&) {
        notifications_.clear();
        return done();
    };

    h["storeScreenshot"] = [this](const HostArgs& a) { return answerText(storePicture(str(a, 0))); };
    h["sendEmailWithFile"] = [this](const HostArgs& a) {
        return answerBool(sendMail(str(a, 0), str(a, 1), str(a, 2)));
    };

    // Advertising: a rewarded video "plays" for a while and pays what the settings say.
    h["showAdColonyVideoAd"] = [this](const HostArgs& a) {
        startVideo(str(a, 0));
        return done();
    };
    // The interstitials are only logged, and the game gets no callback about them.
    h["showAdColonyInterstitalAd"] = logOnly("interstitial video");
    h["showChartboostAd"] = logOnly("interstitial");
    h["showChartboostMoreGames"] = [this](const HostArgs&) {
        if (!settings_.moreGamesUrl.empty()) openUrl(settings_.moreGamesUrl);
        return done();
    };
}
