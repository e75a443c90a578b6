/*
 * Carries the game's calls to the installed host and brings back its answer. A method describes
 * itself by a JNI-style signature, from which its return and parameter kinds are read; arguments
 * are variants that map to the same letters, so the two can be compared. The hostCall functions
 * all go through callHost, which takes a shared reference to the host, makes the call and logs
 * when no answer comes. The host slot is read and replaced under a mutex.
 */
#include "platform/HostCall.h"

#include <cstdio>
#include <mutex>

#include "engine/Log.h"

// Looks only at the character after the last ')': "(I)Z" is Bool, and an 'L' there is taken as
// String whatever the class. Anything else, or nothing after the bracket, is Void.
HostReturn HostMethod::returns() const {
    auto close = signature.rfind(')');
    if (close == std::string_view::npos || close + 1 >= signature.size()) return HostReturn::Void;
    switch (signature[close + 1]) {
        case 'Z':
            return HostReturn::Bool;
        case 'L':
            return HostReturn::String;
        default:
            return HostReturn::Void;
    }
}

// Starts at 1 to skip the '(' and stops at the first ')'. An object type adds one 'S' and any
// other character adds itself, so "(Ljava/lang/String;IZ)V" gives "SIZ". Without a ')' the size
// test ends the loop.
std::string HostMethod::parameterKinds() const {
    std::string kinds;
    auto close = signature.find(')');
    for (size_t i = 1; i < close && i < signature.size(); ++i) {
        char c = signature[i];
        if (c == 'L') {
            kinds += 'S';
            auto end = signature.find(';', i);
            if (end == std::string_view::npos) break;
            // Leaves i on the ';', so the loop's own step moves to the next parameter and the
            // class name is not read as kinds.
            i = end;
        } else {
            kinds += c;
        }
    }
    return kinds;
}

// The case numbers follow the order of the alternatives in HostArg: bool, int32_t, float, double,
// string. A change to that order must be made here and in hostArgText, where std::get would
// otherwise throw. A new alternative would count as 'S' until it has its own case.
char hostArgKind(const HostArg& arg) {
    switch (arg.index()) {
        case 0:
            return 'Z';
        case 1:
            return 'I';
        case 2:
            return 'F';
        case 3:
            return 'D';
        default:
            return 'S';
    }
}

std::string hostArgText(const HostArg& arg) {
    char buf[64];
    switch (arg.index()) {
        case 0:
            return std::get<bool>(arg) ? "true" : "false";
        case 1:
            return std::to_string(std::get<int32_t>(arg));
        case 2:
            // "%g" keeps six significant digits, so the text is for reading, not for restoring the
            // value: 1234567 comes out as 1.23457e+06.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(arg)));
            return buf;
        case 3:
            std::snprintf(buf, sizeof buf, "%g", std::get<double>(arg));
            return buf;
        default:
            return "\"" + std::get<std::string>(arg) + "\"";
    }
}

// Compares number and kind only, with no conversions: an int32_t does not match a 'D' parameter.
// callHost does not make this check itself.
bool argumentsMatch(const HostMethod& method, const HostArgs& args) {
    std::string kinds = method.parameterKinds();
    if (kinds.size() != args.size()) return false;
    for (size_t i = 0; i < args.size(); ++i)
        if (kinds[i] != hostArgKind(args[i])) return false;
    return true;
}

namespace {
// The mutex and the slot are built on first use, so they are ready even for a call made during
// static initialisation.
std::mutex& hostMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<Host>& hostSlot() {
    static std::shared_ptr<Host> host;
    return host;
}

std::optional<HostValue> callHost(const HostMethod& method, HostArgs&& args) {
    // The local reference keeps the host alive until the call ends, even if setHost replaces it
    // meanwhile. The lock is already released here, so the host may itself call setHost or
    // currentHost without a deadlock.
    std::shared_ptr<Host> host = currentHostShared();
    std::optional<HostValue> answer;
    if (host) answer = host->call(method, args);
    // A missing host and a host that gives no answer are treated alike; an empty missingLog keeps
    // the method silent in both cases.
    if (!answer && !method.missingLog.empty()) engine::logLine(std::string(method.missingLog));
    return answer;
}

// The host's answer when it is of this kind; false or "" when there is none or another kind.
template <class T>
T answerAs(const std::optional<HostValue>& answer) {
    const T* value = answer ? std::get_if<T>(&*answer) : nullptr;
    return value ? *value : T{};
}
}  // namespace

void setHost(std::shared_ptr<Host> host) {
    std::lock_guard lock(hostMutex());
    hostSlot() = std::move(host);
}

Host* currentHost() {
    // The pointer does not own the host and lasts only while the slot or another owner holds it.
    // Code that may overlap with setHost needs currentHostShared.
    return currentHostShared().get();
}

std::shared_ptr<Host> currentHostShared() {
    std::lock_guard lock(hostMutex());
    return hostSlot();
}

void hostCallVoid(const HostMethod& method, HostArgs args) {
    callHost(method, std::move(args));
}

bool hostCallBool(const HostMethod& method, HostArgs args) {
    return answerAs<bool>(callHost(method, std::move(args)));
}

std::string hostCallString(const HostMethod& method, HostArgs args) {
    return answerAs<std::string>(callHost(method, std::move(args)));
}

const std::vector<const HostMethod*>& allHostMethods() {
    using namespace host_methods;
    // Kept by hand: a method added to host_methods has to be listed here too, or findHostMethod
    // will not find it.
    static const std::vector<const HostMethod*> all = {
        &openURL,
        &reachabilityTest,
        &doesResourceExist,
        &quitGame,
        &showLoadingSpinner,
        &hideLoadingSpinner,
        &appiraterPassLocalisation,
        &appiraterPassThresholds,
        &appiraterPassAppId,
        &appiraterAppLaunched,
        &appiraterAppEnteredForeground,
        &appiraterAppDidSignificantEvent,
        &appiraterForceRateUs,
        &fbSetup,
        &fbLogin,
        &fbLogout,
        &fbIsSessionValid,
        &fbGetPlayerInfo,
        &fbPublishMessage,
        &fbPublishImageFile,
        &iapSetup,
        &iapRequestItemData,
        &iapRequestPurchase,
        &googleAnalyticsInit,
        &googleAnalyticsSendScreen,
        &adjustInit,
        &adjustTrackEvent,
        &adjustTrackPurchaseEvent,
        &adjustAddParam,
        &peltoTrackEvent,
        &peltoAddParam,
        &onSubmitNotification,
        &onCancelNotification,
        &onCancelAllNotifications,
        &storeScreenshot,
        &sendEmailWithFile,
        &showAdColonyInterstitalAd,
        &showAdColonyVideoAd,
        &showChartboostAd,
        &showChartboostMoreGames,
    };
    return all;
}

// Searches the list in order for an exact name; null means that no listed method has it, so
// callers must test the result.
const HostMethod* findHostMethod(std::string_view name) {
    for (const HostMethod* m : allHostMethods())
        if (m->name == name) return m;
    return nullptr;
}
