#pragma once
// The interior of a shop, opened by the street over itself at depth 90. One class serves every
// kind of shop: a common frame (back button, money button, visit-shop challenges), then the
// set-up of the shop's kind. The regular shelf (kind 0) is a paged row of item frames with
// colour styles, prices (halved in the sale shop), the buy-one-get-one-free voucher offer and
// one exclusive item behind a padlock until its collection is owned.
//
// Opening: `ShopWindowLayer::makeLoading(isSaleShop)` (create, init, loading curtain), then the
// street adds it at depth 90. Leaving ends in GameApp::userLeftShop(); the street removes it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/TrendoraLayer.h"
#include "data/Purchase.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Ref.h"
#include "engine/ScrollLayer.h"
#include "engine/Sprite.h"
#include "engine/Value.h"
#include "shop/SpecialShop.h"
#include "widgets/MoneyDisplay.h"

class ExclusiveLayer;
class Item;
class Player;
class Shop;
class ParticleShop;

class ShopWindowLayer : public TrendoraLayer {
  public:
    // Tags of the buttons, for tests and scripts: buy targets carry the item index, style
    // buttons stylesPerItem x index + style (offset by kStyleTagBase so the two never meet).
    static constexpr int kBackTag = 9001;
    static constexpr int kMoneyTag = MoneyDisplay::kButtonTag;
    static constexpr int kMoneyPlusTag = MoneyDisplay::kPlusTag;
    static constexpr int kCartTagBase = 1000;
    static constexpr int kPadlockTagBase = 2000;
    static constexpr int kStyleTagBase = 3000;
    static constexpr int kDepth = 90;  // in the street

    explicit ShopWindowLayer(bool isSaleShop = false);
    ~ShopWindowLayer() override;

    // Created, initialised, loading curtain started; null when init fails.
    static engine::RefPtr<ShopWindowLayer> makeLoading(bool isSaleShop);

    // Raw touches go to the special shop (the wheel spins on a tap anywhere).
    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void popupCloseButtonPressed() override;
    void popupConfirmButtonPressed() override;
    void doLoadingLayer() override;
    void finishLoadingLayer() override;
    void doBackKeyAction() override { closeLayer(); }
    // The back button and the street's back key.
    virtual void closeLayer();
    void exitLayer();

    // --- regular shelf ---------------------------------------------------------------------
    void setupForShop();
    void swapStyle(int itemIndex, int style);
    void buyItem(int itemIndex);
    // The answer of a purchase: the popups of a refusal (true: nothing was bought), or the
    // celebration of a purchase (sound, the sparkle of buyParticles[particleIndex], both money
    // displays).
    // The outcome of a data-layer purchase call (every shop kind): also the working notice, a
    // locked item's log line and the sound of a purchase the save refused.
    bool refusePurchase(const PurchaseOutcome& outcome);
    // The old answers 0 / -1 / -2 of userBoughtItem.
    bool refusePurchase(int result);
    void celebratePurchase(int particleIndex);
    void styleButtonPressed(engine::MenuItem* sender);
    void buyButtonPressed(engine::MenuItem* sender);
    void closeButtonPressed();
    void moneyPressed();

    // --- money display -----------------------------------------------------------------------
    void updateMoneyHUD();

    // --- exclusive item ------------------------------------------------------------------------
    void checkExclusivityOfItems();
    void showExclusiveForItem(Item* item);
    void userLeftExclusive();

    // --- work shifts -------------------------------------------------------------------------
    // The work counter of a workplace: the offer (or, where the shift runs, the quit button).
    void setupForJob();
    void workButtonPressed();
    void quitWorkButtonPressed();
    // Starts a shift of this shop's length and wage; leaves the shop when it was stored.
    void tryWork();
    // True (and the working notice is up) while a shift runs: the caller abandons its action.
    bool checkIfWorking();
    void tryQuitWork(bool leaveShop);

    static bool doesShopTextureExistForItem(const std::string& name);

    // What the window shows, for dump-state (ShopWindowState.cpp): the shop, the page, each
    // item's shown style and prices, the exclusive marks, the voucher offer, the exclusive panel
    // and the popup.
    engine::ValueMap describeShopState() const;

    // The page the shelf opens on for n items: ceil(n / 2), limited to the last page.
    static int startPageForItemCount(int n);

    // --- state (read by the street, tests and dump-tree) -------------------------------------
    bool isSaleShop = false;
    Shop* shop = nullptr;
    Player* player = nullptr;
    std::vector<engine::RefPtr<Item>> items;
    std::vector<engine::RefPtr<engine::Sprite>> shelfSprites;
    std::vector<engine::RefPtr<ParticleShop>> buyParticles;
    std::vector<engine::RefPtr<engine::Sprite>> swatchMarkers;
    std::vector<engine::RefPtr<engine::Label>> priceLabels;
    std::vector<engine::RefPtr<engine::Label>> priceShadowLabels;
    // The halved price beside the struck-through one, per page (sale shop only).
    std::vector<engine::RefPtr<engine::Label>> salePriceLabels;
    std::vector<int32_t> itemPrices;
    bool bogofOffered = false;
    bool bogofActive = false;
    bool challengeCompletedHere = false;
    engine::RefPtr<engine::Label> bogofBanner;
    engine::RefPtr<engine::Label> bogofBannerShadow;
    engine::RefPtr<ExclusiveLayer> exclusiveLayer;
    engine::RefPtr<engine::Sprite> exclusiveBadge;
    engine::RefPtr<engine::Menu> padlockMenu;
    engine::RefPtr<engine::Sprite> jobPanel;
    engine::RefPtr<engine::Label> jobQuestionLabel;
    engine::RefPtr<engine::Label> jobWageLabel;
    engine::RefPtr<engine::Label> jobShiftLabel;
    engine::RefPtr<engine::MenuItem> workButton;
    engine::RefPtr<engine::Label> workButtonLabel;
    bool workingHere = false;
    bool workingNoticeShown = false;
    bool stopWorkingConfirmShown = false;
    engine::RefPtr<engine::Menu> backMenu;
    engine::RefPtr<MoneyDisplay> moneyDisplay;
    engine::RefPtr<engine::ScrollLayer> shopPages;
    // What setupForShop added to the window (sign, interior, lights, pages, banner), removed by
    // the next run.
    std::vector<engine::RefPtr<engine::Node>> shelfNodes;
    // The kind that builds its own room in this frame (wheel, fortune shop...), or null.
    std::unique_ptr<SpecialShop> specialShop;

  private:
    // The lowest the exclusive badge may sit in the window: in view, and above the snow of the
    // Christmas shops, which is drawn over the shelf.
    float badgeFloor = 0;
    void buildItemPage(int index, std::vector<engine::RefPtr<engine::Layer>>& pages);
    void checkVisitShopChallenges();
    // The reward popup of each challenge a purchase met (the second replaces the first).
    void showPurchaseChallenges(const PurchaseOutcome& outcome);
    void moveBogofBanner(float byY);
    void removeShelf();
    engine::Size win() const;
};
