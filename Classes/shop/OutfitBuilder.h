#pragma once
// The outfit builder (the kimono shop, and its carnival-dress variant): matching pieces in up to
// six categories, browsed one category at a time in an item frame, tried on an avatar standing
// in the shop and bought together. The avatar wears only the pieces chosen here; the total leaves
// out the pieces the player owns in the chosen style; the purchase is all or nothing.
//
// Item k of category c is the shop's item c x kimonoItemsPerCategory + k. A shop that lists more
// categories than the builder has, or fewer items than its categories need, opens as an empty room
// (logged) that sells nothing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Purchase.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "shop/SpecialShop.h"

class Item;
class ParticleShop;
class PlayerAvatar;
class Shop;

class OutfitBuilder : public SpecialShop {
  public:
    static constexpr int kMaxCategories = 6;
    // Tags, for tests and scripts: category buttons carry kCategoryTagBase + category, style
    // buttons kStyleTagBase + style.
    static constexpr int kCategoryTagBase = 4200;
    static constexpr int kScrollLeftTag = 4210;
    static constexpr int kScrollRightTag = 4211;
    static constexpr int kWearTag = 4212;
    static constexpr int kBuyTag = 4213;
    static constexpr int kStyleTagBase = 4220;

    explicit OutfitBuilder(ShopWindowLayer& window);
    ~OutfitBuilder() override;

    void setup() override { setupForKimonoMaker(); }
    // Under "builder".
    void describeState(engine::ValueMap& state) const override;

    void setupForKimonoMaker();
    void showKimonoItem(int category, int item, int style);
    void scrollKimonoItem(bool left);
    void changeKimonoCategory(int category);
    void swapKimonoStyle(int style);
    void wearKimonoItem();
    void updateKimonoAvatar();
    int32_t totalKimonoOutfitPrice() const;
    void updateTotalPriceHUD();
    void buyKimonoOutfit();

    void kimonoCategoryButtonPressed(engine::MenuItem* sender);
    void kimonoScrollButtonPressed(engine::MenuItem* sender);
    void kimonoStyleButtonPressed(engine::MenuItem* sender);
    void kimonoWearButtonPressed();
    void kimonoBuyButtonPressed();

    // The item one scroll from `item` in a category of `perCategory` places, skipping the
    // carnival builder's empty places (to the one before on the left, to the first on the right).
    static int scrollTarget(const std::string& shopName, int category, int item, int perCategory, bool left);
    // Why a shop cannot be a builder ("" when it can).
    static std::string layoutFault(const Shop& shop);

    // --- state (read by tests and the report) ------------------------------------------------
    bool carnival = false;
    bool usable = false;  // the shop's layout holds; else the room only
    int32_t categories = 0;
    int32_t perCategory = 0;
    int32_t stylesPerItem = 1;
    int32_t currentCategory = 0, currentItem = 0, currentStyle = 0;
    std::array<int32_t, kMaxCategories> outfitChoice{};
    std::array<int32_t, kMaxCategories> styleChoice{};
    bool pieceShown = false;  // the frame shows the current piece's picture
    // Everything the shop adds to the window, below the frame's buttons.
    engine::RefPtr<engine::Node> room;
    engine::RefPtr<engine::Sprite> itemFrame;
    engine::RefPtr<engine::Layer> itemPictureLayer;
    engine::RefPtr<engine::Sprite> pieceSprite;
    engine::RefPtr<engine::Sprite> styleMarker;
    engine::RefPtr<engine::Label> totalPriceLabel;
    engine::RefPtr<engine::Label> totalPriceShadow;
    engine::RefPtr<engine::Label> itemPriceLabel;
    engine::RefPtr<engine::Label> itemPriceShadow;
    engine::RefPtr<engine::Sprite> ownedTick;
    engine::RefPtr<engine::Sprite> totalBar;
    engine::RefPtr<engine::Menu> categoryMenu;
    engine::RefPtr<PlayerAvatar> outfitAvatar;
    engine::RefPtr<ParticleShop> outfitSparkle;

  private:
    // The shop's item for a category and place, or null.
    Item* piece(int category, int item) const;
    // Loads the piece's shop sheet; true when its frame for `style` is there to be shown.
    bool loadPiecePicture(int category, int item, int style, std::string& frameName) const;
    struct Choice {
        int category;
        int index;  // in the shop's items
        int32_t style;
        const Item* item;
    };
    // The chosen pieces in category order.
    std::vector<Choice> chosenPieces() const;
    void buildCategoryMenu(engine::Size win);
    void buildTotalBar(engine::Size win);
    void buildItemFrame(engine::Size win);
    static std::vector<OutfitPiece> outfitPieces(const std::vector<Choice>& chosen);
    // The one purchase call for the whole outfit: every piece not owned in its style, or none.
    PurchaseOutcome purchase(const std::vector<Choice>& chosen);

    std::vector<engine::RefPtr<Item>> items_;
    int sparkleIndex_ = -1;  // in the window's buyParticles
};
