#pragma once
// The street of the current city, the hub of the game scene: a slow background band and two
// street segments in a parallax node, dragged sideways with inertia and leapfrogged so the street
// never ends; taps on shop fronts, the cash note and voucher tickets; the sub-screens it opens
// over itself (clearing itself for the full-screen ones, pausing under the map and settings);
// the back key and the city's ambient loop. It is what the shell's street routes talk to.
#include <string>
#include <vector>

#include "app/RoutedScreens.h"
#include "app/TrendoraLayer.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ParallaxNode.h"
#include "engine/ParticleSystem.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "street/SaleTimer.h"
#include "street/ShiftWatch.h"
#include "street/StreetScroll.h"
#include "street/StreetTimedChecks.h"
#include "widgets/MoneyDisplay.h"

class City;
class Player;
class Shop;
class StreetSegment;
class SaleNotifier;
class ShopWindowLayer;
class StreetLayer : public TrendoraLayer, public StreetRoutes {
  public:
    static constexpr float kTapSlop = StreetScroll::kTapSlop;
    static constexpr float kDragFactor = StreetScroll::kDragFactor;
    static constexpr float kBandRatio = StreetScroll::kBandRatio;
    static constexpr float kSegmentRatio = StreetScroll::kSegmentRatio;
    static constexpr const char* kAmbientKey = "repeatStreetSoundLoop";

    // Registered as the shell's street maker.
    static engine::RefPtr<engine::Layer> makeForCity(int cityIndex);

    StreetLayer();
    ~StreetLayer() override;

    bool init() override;
    void tick(float dt);
    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;
    void touchesCancelled(const engine::TouchSet& touches) override;
    void popupCloseButtonPressed() override;
    void doLoadingLayer() override;
    void allowInteraction() override;
    void doBackKeyAction() override;
    using TrendoraLayer::startLoadingLayer;
    virtual void startLoadingLayer(int cityIndex);
    virtual void startReloadLayer();
    virtual void doReloadLayer();

    // --- street routes -------------------------------------------------------------------------
    void userLeftCitySelect() override;
    void userLeftSettings() override;
    void userLeftWardrobe() override;
    void userLeftChallenge() override;
    void userLeftPhotoshoot() override;
    void userLeftShop() override;
    void userTransferedFromWardrobeToPhotoshoot() override;
    void userTransferedFromPhotoshootToWardrobe() override;
    void userLeftExclusive() override;
    void updateMoneyHUD(bool instant) override;
    void stopAmbientSound() override { stopStreetSoundLoop(); }
    // A street cleared under a full-screen sub-screen has no ambience; it starts again with the
    // rebuild.
    void restartAmbientSound() override {
        if (streetLoaded) repeatStreetSoundLoop();
    }
    void screenshotSaveFinished(bool saved) override;
    void screenshotEmailFinished(int sent) override;
    RoutedScreen* openCitySelect() override;
    void rebuildForPurchaseAnswer() override;
    void showPurchaseAnswer(int state, int reward) override;
    void showPurchaseRequestRefused() override;
    void showVideoReward(int amount) override;
    std::string topScreenName() const override;
    engine::ValueMap describeStreetState() const override;
    engine::ValueMap describeShopWindowState() const override;
    engine::ValueMap describeWardrobeState() const override;
    engine::ValueMap describePhotoshootState() const override;
    engine::ValueMap describeSettingsState() const override;

    // --- playthrough shortcuts (StreetShortcuts.cpp; the commands are in test_support) ---------
    // Scrolls the street until the front of the shop at `shopIndex` of the city is in the middle
    // of the window; answers the front's window centre, or false when it is not on the street.
    bool scrollShopFrontIntoView(int shopIndex, engine::Vec2& centre);
    // Scrolls the street until the cash note waiting on it is in the middle of the window;
    // answers its window centre, or false when no note is waiting.
    bool scrollCashNoteIntoView(engine::Vec2& centre);
    // Gives the first passer-by in the window a voucher ticket; null when none is in view.
    engine::Sprite* giveTicketToWalkerInView();
    // The running sale moves to `shop` (a regular shop) for the rest of its time; false when no
    // sale runs.
    bool moveRunningSaleTo(Shop* shop);

    // --- the street ----------------------------------------------------------------------------
    void loadStreet();
    void clearStreet();
    void updateParralaxNode();
    void updateBuildingPositions();
    void stopStreetSoundLoop();
    void repeatStreetSoundLoop();
    // What the window shows, from the nodes' window positions (x from the window's left edge):
    // the spans the two segments and the band tiles cover ("segmentsMinX"/"MaxX",
    // "tilesMinX"/"MaxX") and whether each covers the whole width without a gap
    // ("segmentsCoverView", "tilesCoverView"). Read by dump-state.
    engine::ValueMap describeViewCoverage() const;
    // How far right of `from` the spans [left, right] reach without a gap wider than half a point;
    // `from` itself when no span starts at or before it.
    static float reachWithoutGap(std::vector<std::pair<float, float>> spans, float from);
    // The window position of a shop's front (its centre x, its y), (0, 0) when not on the street.
    engine::Vec2 getRelativePositionOfShop(const Shop* shop) const;
    // The city's ambient effect and its repeat interval; false for a city without a loop.
    static bool ambientLoopForCity(const std::string& cityName, int& effect, float& interval);

    // --- sub-screens ---------------------------------------------------------------------------
    void showCitySelectLayer(bool firstVisit);
    void showShopLayer(int shopIndex);
    void goToShop();
    void showWardrobeLayer();
    void showPhotoshootLayer();
    void showSettingsLayer();
    void showChallengeLayer();
    void pause();
    void resume();

    // --- heads-up display and timed checks (StreetHUD.cpp) ------------------------------------
    // Builds the bottom bar buttons, the money display, the challenge button and the work display.
    void buildHUD();
    virtual void showBottomUI();
    virtual void hideBottomUI(bool alsoMoney);
    void showMoney();
    void hideMoney();
    virtual void showWorkHUD();
    virtual void hideWorkHUD(bool instant);
    void updateWardrobeButtonTexture();
    // One step of the money count.
    void tickMoneyHUD(float dt);
    // The work display's text for r seconds left: "hh:mm:ss".
    static std::string workTimeText(int32_t r);
    // The timed checks run by the tick after scrolling (StreetTimedChecks); answer true when one
    // ended the tick.
    virtual bool runTimedChecks();

    // HUD state, read by tests and dump-state.
    int getDisplayedMoney() const { return displayedMoney; }
    engine::Label* getMoneyLabel() const { return moneyDisplay ? moneyDisplay->label() : nullptr; }
    engine::Label* getMoneyDeltaLabel() const { return moneyDisplay ? moneyDisplay->changeLabel() : nullptr; }
    engine::Label* getWorkLabel() const { return workLabel.get(); }
    engine::Sprite* getWorkHUD() const { return workHUD.get(); }
    engine::Node* getBottomBar() const { return bottomBar.get(); }
    engine::Menu* getMoneyMenu() const { return moneyDisplay.get(); }
    engine::Menu* getChallengeMenu() const { return challengeMenu.get(); }
    bool isLowMoneyPulseRunning() const { return moneyDisplay && moneyDisplay->isPulsing(); }
    bool isWorkHUDShown() const { return shiftWatch.displayShown; }
    bool isSaleActive() const { return saleTimer.isActive(); }
    Shop* getSaleShop() const { return saleTimer.shop(); }
    int32_t getNextSaleTime() const { return saleTimer.nextSaleTime(); }
    int32_t getSaleEndTime() const { return saleTimer.saleEndTime(); }

    // --- state, read by tests, the HUD and dump-tree ---------------------------------------------
    engine::ParallaxNode* getParallaxNode() const { return parallaxNode.get(); }
    const std::vector<engine::RefPtr<StreetSegment>>& getSegments() const { return segments; }
    const std::vector<engine::RefPtr<engine::Sprite>>& getBackgroundTiles() const { return backgroundTiles; }
    // The width of one background tile in window points (neighbours overlap by one point).
    float backgroundTileWidth() const;
    bool isStreetLoaded() const { return streetLoaded; }
    bool isDragging() const { return scroll.isDragging(); }
    engine::Vec2 getScrollVelocity() const { return scroll.velocity(); }
    void setScrollVelocity(engine::Vec2 v) { scroll.setVelocity(v); }
    int getCityIndex() const { return cityIndex; }
    int getChosenShopIndex() const { return chosenShopIndex; }
    bool isPaused() const { return paused; }

    // Sub-screens (typed by their areas once they exist; until then null).
    engine::RefPtr<engine::Layer> citySelectLayer;
    engine::RefPtr<engine::Layer> shopLayer;
    engine::RefPtr<engine::Layer> photoshootLayer;
    engine::RefPtr<engine::Layer> wardrobeLayer;
    engine::RefPtr<engine::Layer> settingsLayer;
    engine::RefPtr<SaleNotifier> saleNotifier;
    engine::RefPtr<engine::Layer> challengeLayer;

  protected:
    int cityIndex = -1;
    engine::RefPtr<engine::ParallaxNode> parallaxNode;
    engine::RefPtr<engine::Node> bottomBar;
    std::vector<engine::RefPtr<engine::Sprite>> backgroundTiles;
    std::vector<engine::RefPtr<StreetSegment>> segments;
    int chosenShopIndex = -1;
    bool streetLoaded = false;
    bool openMapOnEntry = false;
    StreetScroll scroll;
    engine::RefPtr<City> city;
    engine::RefPtr<Player> player;
    engine::RefPtr<engine::ParticleSystem> snowEmitter;
    int displayedMoney = 0;
    SaleTimer saleTimer;
    bool paused = false;
    // The HUD (built by buildHUD).
    engine::RefPtr<engine::MenuItemImage> wardrobeItem;
    engine::RefPtr<MoneyDisplay> moneyDisplay;
    engine::RefPtr<engine::Menu> challengeMenu;
    engine::RefPtr<engine::Sprite> workHUD;
    engine::RefPtr<engine::Label> workLabel;
    ShiftWatch shiftWatch{*this};
    StreetTimedChecks timedChecks{*this};

  private:
    friend class ShiftWatch;
    friend class StreetTimedChecks;

    void refetch();
    void clearStreetContent(bool stopSounds);
    void handleTap(engine::Vec2 p);
    void startFrontBounce(engine::Sprite* front);
    void logMissingScreen(const char* screen);
    ShopWindowLayer* openShopWindow() const;
    // Where the store's and the video's answers show: the shop window when one is open, else
    // the street.
    TrendoraLayer* storeAnswerScreen();
    void refreshMoneyOf(TrendoraLayer* screen);
};
