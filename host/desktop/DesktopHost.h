#pragma once
// The desktop's answers to the host call table: links open in the browser, the store is a
// simulator whose answer is a setting, notifications are logged (and shown with notify-send),
// photos are PNG files in the pictures folder, e-mail is a draft .eml opened with xdg-email.
// Answers that the phone would send later (store, video) are queued for the main loop.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ProcessLauncher.h"
#include "platform/HostCall.h"

// The store's answer to a purchase: the state numbers the game receives (0, 1, 2), or a request
// refused at once (as with no network).
enum class StoreAnswer { Purchased = 0, Failed = 1, Cancelled = 2, Unavailable = 3 };
bool parseStoreAnswer(const std::string& text, StoreAnswer* out);
const char* storeAnswerName(StoreAnswer a);

// How the rewarded video goes: watched to the end (paid), closed early (not paid), or none to
// show (answered at once, nothing started).
enum class VideoAnswer { Shown, Skipped, Unavailable };
bool parseVideoAnswer(const std::string& text, VideoAnswer* out);
const char* videoAnswerName(VideoAnswer a);

enum class NetworkMode { Auto, Online, Offline };
bool parseNetworkMode(const std::string& text, NetworkMode* out);

struct DesktopHostSettings {
    std::string dataDirectory;      // the private directory (saves)
    std::string picturesDirectory;  // stored photos; "" = the XDG pictures folder + "/Trendora"
    std::string mailDirectory;      // e-mail drafts; "" = dataDirectory + "/mail"
    StoreAnswer storeAnswer = StoreAnswer::Purchased;
    NetworkMode network = NetworkMode::Auto;
    // Start the browser, mail program and notify-send. Off in headless runs: logged instead.
    bool launchPrograms = true;
    VideoAnswer videoAnswer = VideoAnswer::Shown;
    // The photo store answers as a full or forbidden gallery: nothing is stored.
    bool refusePhotos = false;
    int videoReward = 25;       // coins the video service grants
    double videoSeconds = 2.0;  // how long a video "plays", on the engine clock
    double reachabilityTimeoutSeconds = 1.5;
    std::function<void()> onQuit;  // quitGame; the runner ends the loop
    // The store's list price of a product (pounds), the game's store page ("rate us") and the
    // "more games" page: the store and the advertiser know these on a phone; here whoever
    // installs the host tells them.
    std::function<float(const std::string& productId)> listPrice;
    std::string storePageUrl, moreGamesUrl;
};

class DesktopHost : public Host {
  public:
    explicit DesktopHost(DesktopHostSettings settings, std::shared_ptr<ProcessLauncher> launcher = nullptr);

    std::optional<HostValue> call(const HostMethod& method, const HostArgs& args) override;
    void update() override;

    DesktopHostSettings& settings() { return settings_; }
    const DesktopHostSettings& settings() const { return settings_; }

    // The services behind the calls.
    bool openUrl(const std::string& url);
    bool reachable(const std::string& url);
    // Copies a PNG into the pictures folder under a safe, unused name; the stored path or "".
    std::string storePicture(const std::string& sourcePath);
    // Writes the draft and opens the mail program; false when the picture cannot be read.
    bool sendMail(const std::string& storedPicture, const std::string& subject, const std::string& htmlBody);

    struct Notification {
        int id;
        std::string title, text;
        double due;  // engine clock seconds
    };
    const std::vector<Notification>& pendingNotifications() const { return notifications_; }
    // The video playing, if any: its zone and when it ends (engine clock seconds).
    bool videoPlaying() const { return video_.has_value(); }
    bool spinnerVisible() const { return spinnerVisible_; }
    const std::string& lastMailDraft() const { return lastMailDraft_; }
    const std::string& lastStoredPicture() const { return lastStoredPicture_; }
    std::string picturesDirectory() const;
    std::string mailDirectory() const;

  private:
    using Handler = std::function<std::optional<HostValue>(const HostArgs&)>;
    void buildHandlers();
    void launch(const std::vector<std::string>& argv, const char* what);
    void showNotification(const Notification& n);

    DesktopHostSettings settings_;
    std::shared_ptr<ProcessLauncher> launcher_;
    std::unordered_map<std::string, Handler> handlers_;
    void startVideo(const std::string& zoneId);
    void finishVideo();

    std::vector<Notification> notifications_;
    struct PlayingVideo {
        std::string zoneId;
        double ends;
        bool shown;
        int amount;
    };
    std::optional<PlayingVideo> video_;
    bool spinnerVisible_ = false;
    std::string lastMailDraft_;
    std::string lastStoredPicture_;
};
