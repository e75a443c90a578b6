#pragma once
// The photo studio: the dressed avatar on her stand in front of a backdrop of the current city,
// swiped through with a damped wobble; a receipt with the outfit's value that can be tucked
// away; the picture saved to the gallery or, behind the parental gate, sent by e-mail. A
// successful picture can complete the day's photograph challenge (checked once per visit).
//
// The street opens it over itself after clearing its own content:
//   auto photo = PhotoshootLayer::makeLoading();   // created, initialised, loading started
//   addChild(photo, 90);
// and it reports its end through GameApp::userLeftPhotoshoot or
// GameApp::userTransferedFromPhotoshootToWardrobe. The host's picture answers reach it through
// the street (PhotoshootRoutes).
#include <array>
#include <ctime>
#include <string>

#include "app/RoutedScreens.h"
#include "app/TrendoraLayer.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "engine/Value.h"

class City;
class Player;
class PlayerAvatar;

class PhotoshootLayer : public TrendoraLayer, public PhotoshootRoutes {
  public:
    // Tags of the buttons, for scripts and tests.
    enum Tags {
        kBackTag = 30,
        kSaveTag,
        kEmailTag,
        kWardrobeTag,
        kReceiptTag,
        kPinTag,
    };
    // Timings (seconds).
    static constexpr float kSlideTime = 0.95f;
    static constexpr float kReceiptMoveTime = 0.2f;
    static constexpr float kCaptureDelay = 0.4f;
    static constexpr float kHelpMoveTime = 0.8f;
    // How far a finger must travel to change the backdrop (design points).
    static constexpr float kSwipeDistance = 60.0f;

    PhotoshootLayer();
    ~PhotoshootLayer() override;

    // Created, initialised and loading started; null when it cannot be initialised.
    static engine::RefPtr<PhotoshootLayer> makeLoading();

    // The names of backdrop `index` of `city`: the sheet (".plist"), its texture (".pvr.ccz") and
    // its frame (".png").
    struct BackdropNames {
        std::string plist, texture, frame;
    };
    static BackdropNames backdropNames(const std::string& city, int index);
    // "$" and the sum in plain decimal.
    static std::string totalCostText(int total);
    // The e-mail body: the first "[%1$name]" becomes the name, the first "[%2$url]" a link to the
    // store page reading as the bare address, and "<p>" goes in front.
    static std::string emailBody(const std::string& text, const std::string& name,
                                 const std::string& storeUrl);
    // The picture's title: the player's name made safe as a file name, "_" and the local time as
    // yyyymmddhhmmss.
    static std::string pictureTitle(const std::string& playerName, std::time_t when);

    void doLoadingLayer() override;
    void finishLoadingLayer() override;
    void popupCloseButtonPressed() override;
    void popupConfirmButtonPressed() override;
    void parentalGateSuccceded() override;
    // The street under the photoshoot forwards the back key here.
    void doBackKeyAction() override;
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // --- backdrops ---------------------------------------------------------------------------
    void swipeLeft();
    void swipeRight();
    void swipeFinished();
    void fadeHelpText();

    // --- the picture -------------------------------------------------------------------------
    void takeScreenshotForCameraRoll();
    void getScreenshotForCameraRoll();
    void takeScreenshotForEmail();
    void getScreenshotForEmail();
    void screenshotSaveFinished(bool success) override;
    void screenshotEmailFinished(int result) override;
    // The path the last capture was written to ("" before the first).
    const std::string& lastPicturePath() const { return lastPicturePath_; }

    // --- buttons -----------------------------------------------------------------------------
    void receiptButtonPressed();
    void saveButtonPressed();
    void emailButtonPressed();
    void wardrobeButtonPressed();
    void closeButtonPressed();

    void checkIsChallengeComplete();
    void updateWardrobeButtonTexture();
    int getTotalCostInt() const;
    std::string getTotalCostString() const;

    void closeLayer();
    void exitLayer();
    void goToWardrobe();

    // For dump-state: the backdrop index and names, the receipt, the help text, the capture and
    // the total.
    engine::ValueMap describePhotoshootState() const;

    // --- state -------------------------------------------------------------------------------
    Player* player = nullptr;  // borrowed from the data manager
    City* city = nullptr;      // borrowed from the data manager
    engine::RefPtr<PlayerAvatar> avatar;
    int backgroundIndex = 0;
    std::array<engine::RefPtr<engine::Sprite>, 3> backgroundSprites;
    // The backdrop index each of backgroundSprites shows.
    std::array<int, 3> backgroundSpriteIndex{{0, 0, 0}};
    float touchStartX = 0;
    bool shotInProgress = false;
    bool lastShareSucceeded = false;
    bool challengeChecked = false;
    bool receiptTucked = false;
    float receiptShownY = 0, receiptTuckedY = 0;
    bool helpVisible = false;
    std::string totalCostText_;

    engine::RefPtr<engine::Menu> receiptMenu;
    engine::RefPtr<engine::MenuItemImage> receiptItem, pinItem;
    engine::RefPtr<engine::MenuItemImage> backItem, saveItem, emailItem, wardrobeItem;
    engine::RefPtr<engine::Label> helpLabel, helpShadow;
    engine::RefPtr<engine::Sprite> frameSprite;

  private:
    int backdropCount() const;
    int wrapIndex(int index) const;
    // The sprite of backdrop `index`, its sheet loaded in 16-bit RGB without alpha.
    engine::RefPtr<engine::Sprite> makeBackdrop(int index);
    void slide(int step);
    void beginCapture();
    void endCapture();
    // Renders the screen at the window's pixel size and writes it; false (logged) on failure.
    bool writePicture(std::string& path, std::string& title);

    std::string lastPicturePath_;
};
