#pragma once
// The one popup factory of the game: a dimmed screen, a box with a title, a text and one or two
// buttons, reporting the pressed button to the screen that opened it (its owner). Screens do not
// build popups themselves: they call the show operations of TrendoraLayer, which create the
// popup, initialise it with the screen as owner, build it as one kind of the table of kinds
// (MessagePopup.cpp) and add it at depth 99.
//
// The layer takes no touches itself; only its buttons react. The owner keeps the screen behind
// inert through its controlsOn flag.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"

class TrendoraLayer;
class Job;

class MessagePopup : public engine::Layer {
  public:
    // What the store offers for one coin pack, read by whoever opens the offer: the coins it
    // gives (none shown at 0 or less) and its local price ("na" when the store has none).
    struct PackOffer {
        int reward = -1;
        std::string localPrice = "na";
    };

    // What the popup was built as (for the owner, the scene inspector and tests).
    enum class Kind {
        None,
        Message,
        LargeMessage,
        LargeSprite,
        LargeConfirm,
        LargeTime,
        QuitConfirm,
        Reward,
        NewShops,
        LargeNewShops,
        StopWorking,
        Loading,
        IAPPrompt,
    };
    // Tags of the buttons (coin packs 1000 + product index; "more options" 2000).
    static constexpr int kPackTagBase = 1000;
    static constexpr int kPackTagLast = 1010;
    static constexpr int kMoreOptionsTag = 2000;
    static constexpr int kCloseTag = 1;
    static constexpr int kConfirmTag = 2;
    // Tag of the box (or, for the coin packs, the frame) under the popup layer.
    static constexpr int kBoxTag = 50;

    MessagePopup();
    // Removes the popup from its parent and forgets the owner; never touches the owner.
    ~MessagePopup() override;

    // The periodic tick: refreshes the countdown.
    virtual void tick(float dt);
    // False when the layer cannot be initialised.
    virtual bool init(TrendoraLayer* owner);
    using engine::Layer::init;

    // What a popup shows. Each kind reads the parts it needs (see the table in MessagePopup.cpp):
    // `button` is the caption of the close button, `confirmButton` that of the confirm button
    // (the countdown has one only when it is not empty); either picture name may be empty; the
    // coin packs read `offer` (0: the three-pack offer; other: a single offer of pack 0, 3 with
    // the "not enough cash" title) and `packs` (a pack missing shows neither coins nor price).
    struct Content {
        std::string title{};
        std::string text{};
        std::string button{};
        std::string confirmButton{};
        std::string pictureA{};
        std::string pictureB{};
        int amount = 0;
        int32_t endTime = 0;
        const Job* job = nullptr;
        bool withCloseButton = false;
        int offer = 0;
        std::vector<PackOffer> packs{};
    };

    // Builds the popup as `kind`: exactly once, right after init. A chosen coin pack is
    // reported to the owner (popupPackChosen); the popup never asks the store itself.
    void build(Kind kind, const Content& content);
    // Whether the screen under a popup of this kind takes no input while it is up (the quit
    // question, the reward, the coin packs).
    static bool holdsInput(Kind kind);

    // --- running ------------------------------------------------------------------------------
    void updateTimeLabel();
    void enableDelayedMenu();
    // Stops all scheduled calls, forgets the owner and removes every child (without clean-up).
    void hide();

    // --- answers ------------------------------------------------------------------------------
    void closeButtonPressed(engine::Node* sender = nullptr);
    void confirmButtonPressed(engine::Node* sender = nullptr);
    void quitConfirmButtonPressed(engine::Node* sender = nullptr);
    void quitCancelButtonPressed(engine::Node* sender = nullptr);
    void adColonyButtonPressed(engine::Node* sender = nullptr);

    // --- pure rules -----------------------------------------------------------------------------
    // "hh:mm:ss" of `remaining` seconds (hours above 99 in full); "00:00:00" when negative.
    static std::string countdownText(int64_t remaining);
    // The text of a shift of `seconds` ("8 Hours", "1 Hour 30 Mins", " 5 secs" ...).
    static std::string shiftLengthText(int32_t seconds);
    // The two-line rule: splits at the first escaped blank line (backslash n backslash n as the
    // localisation file holds it). False when the text has none.
    static bool splitAtEscapedBlankLine(const std::string& text, std::string& first, std::string& second);

    // --- what was built -------------------------------------------------------------------------
    Kind kind() const { return kind_; }
    engine::Node* box() const { return box_.get(); }
    TrendoraLayer* getOwner() const { return owner; }
    // The title shown ("" without one, or after hide()).
    std::string titleText() const { return title_ ? title_->getString() : std::string(); }
    // The kind's name ("Message", "LargeConfirm" ...), for dump-state.
    static const char* kindName(Kind kind);

    TrendoraLayer* owner = nullptr;  // not owned; null after hide()
    int32_t countdownEnd = 0;
    engine::RefPtr<engine::Label> timeLabel;
    engine::RefPtr<engine::Menu> delayedMenu;

  private:
    struct KindEntry {
        Kind kind;
        const char* name;
        void (MessagePopup::*build)(const Content&);
        bool holdsInput;
    };
    static const KindEntry* entryFor(Kind kind);

    void buildMessage(const Content& c);
    void buildLargeMessage(const Content& c);
    void buildLargeSprite(const Content& c);
    void buildLargeConfirm(const Content& c);
    void buildLargeTime(const Content& c);
    void buildQuitConfirm(const Content& c);
    void buildReward(const Content& c);
    void buildNewShops(const Content& c);
    void buildLargeNewShops(const Content& c);
    struct NewShopsLayout;
    void buildNewShopsWith(const Content& c, const NewShopsLayout& layout);
    void buildStopWorking(const Content& c);
    void buildLoading(const Content& c);
    void buildIAPPrompt(const Content& c);

    void addDimmer();
    engine::Sprite* addBox(const std::string& picture, engine::Vec2 at);
    engine::Label* addTitle(const std::string& text, float boxWidthFraction, engine::Vec2 at,
                            float size = 16.0f);
    engine::Label* addBody(const std::string& text, engine::Size box, engine::Vec2 anchor, engine::Vec2 at,
                           int depth = 2, float size = 14.0f, const std::string& font = "arial");
    // A button on the box: its menu at `at` (fractions of the box) at depth 3.
    engine::MenuItem* addButton(const std::string& caption, engine::Vec2 at, bool flipped, int tag,
                                void (MessagePopup::*handler)(engine::Node*), engine::Node* parent = nullptr,
                                int depth = 3, const std::string& normal = "UI_Button.png",
                                const std::string& selected = "UI_Button_selected.png",
                                float captionSize = 20.0f);
    engine::Sprite* addPicture(const std::string& file, engine::Node* parent, engine::Vec2 anchor,
                               engine::Vec2 at, int depth);
    void addBodyWithTwoLineRule(const std::string& text, float width, engine::Vec2 whole, engine::Vec2 first,
                                engine::Vec2 second, engine::Vec2 wholeAnchor, engine::Vec2 firstAnchor,
                                engine::Vec2 secondAnchor);
    void buildPackButton(int index, const PackOffer& offer, engine::Node* frame, engine::Vec2 at,
                         const std::string& picture, engine::Vec2 coinAt, engine::Vec2 tagAt);
    void addBackButton();
    void stopScheduled();
    void keepBelowTitle(engine::Label* body) const;
    void keepAbovePictures(engine::Label* body) const;
    void setBodyFloor(std::initializer_list<engine::Sprite*> pictures);
    static void balanceLines(engine::Label* body);
    void addFloorItem(engine::Node* item);
    void centreLoneBodyAboveTheFloor();

    Kind kind_ = Kind::None;
    engine::RefPtr<engine::Sprite> box_;
    engine::Label* title_ = nullptr;  // a child of the box
    float bodyFloor_ = -1;            // lowest the body text may reach, -1 for no limit
    // Gap between a body text and a picture or button under it, in design points.
    static constexpr float kBodyGap = 8.0f;
    std::vector<std::pair<engine::Label*, engine::Label*>> bodies_;  // each body and its shadow
    std::vector<engine::Node*> floorItems_;                          // buttons and pictures on the box
};
