#pragma once
// The dressing screen: the dressed avatar, seven category buttons and a strip of the owned items
// of the chosen category, one centred at a time, browsed with the arrows (press and hold
// repeats) or a swipe. Tapping a card puts the item on, or takes it off when it is worn; the
// avatar is re-dressed at once. Also the skin-tone button, the camera (to the photoshoot) and
// back (to the street).
//
// The street opens it over itself:
//   auto wardrobe = WardrobeLayer::makeLoading();   // created, initialised, loading started
//   addChild(wardrobe, 90);
// and it reports its end through GameApp::userLeftWardrobe or
// GameApp::userTransferedFromWardrobeToPhotoshoot.
#include <array>
#include <vector>

#include "app/TrendoraLayer.h"
#include "engine/Menu.h"

class Item;
class Player;
class PlayerAvatar;

class WardrobeLayer : public TrendoraLayer {
  public:
    static constexpr int kCategoryCount = 7;
    static constexpr int kMaxSlots = 5;
    // Browse and wear timings (seconds).
    static constexpr float kSlideTime = 0.1f;
    static constexpr float kItemInteractionDelay = 0.12f;
    static constexpr float kWearFadeTime = 0.4f;
    // Opacity of the picture of a worn item.
    static constexpr int kWornOpacity = 122;
    // Tags of the fixed buttons, for scripts and tests (category buttons carry 0 to 6).
    enum Tags {
        kBackTag = 20,
        kLeftArrowTag,
        kRightArrowTag,
        kCameraTag,
        kBodyTypeTag,
    };
    enum WardrobeCategory {
        CategoryHair = 0,
        CategoryAccessories = 1,
        CategoryMakeup = 2,
        CategoryShoes = 3,
        CategoryJackets = 4,
        CategoryDresses = 5,
        CategoryPants = 6,
    };

    WardrobeLayer();
    ~WardrobeLayer() override;

    // Created, initialised and loading started; null when it cannot be initialised.
    static engine::RefPtr<WardrobeLayer> makeLoading();

    void doLoadingLayer() override;
    // The street under the wardrobe forwards the back key here: the same as the back button.
    void doBackKeyAction() override;

    void loadItemsForCategory(int category);
    void showItems();
    static bool itemMatchesCategory(const Item* item, int category);

    // The item indices (into categoryItems) of the visible slots for `count` items centred on
    // `current`, in slot order: c, c+1, c+2, c+3, c-1 for more than two items (wrapping), else
    // c and c+1 (wrapping) as far as there are items.
    static std::vector<int> slotIndices(int count, int current);

    // Cuts a sprite's frame wider than `limit` to that width, centred (a rotated frame is cut
    // along the texture's height); answers whether it was cut.
    static bool cropToWidth(engine::Sprite* sprite, float limit);
    // Moves (and, when it is taller or wider, shrinks) `sprite` so that the picture it draws lies
    // within `box` of its parent's space, keeping its place where it already does; answers whether
    // it changed. A long dress hangs below its canvas middle, a pair of shoes spreads wide: either
    // would run over the card otherwise.
    static bool keepWithin(engine::Sprite* sprite, const engine::Rect& box);

    // Buttons.
    void leftButtonPressed();
    void rightButtonPressed();
    void categoryButtonPressed(engine::MenuItem* sender);
    void wearButtonPressed(engine::MenuItem* sender);
    void bodyTypeButtonPressed();
    void photoshootButtonPressed();
    void closeButtonPressed();

    void allowItemInteraction();
    // For dump-state: the category, the strip's slots with their worn ticks, the arrows and the
    // avatar's pictures in the order the last dressing made them.
    engine::ValueMap describeWardrobeState() const;
    void closeLayer();
    void exitLayer();
    void goToPhotoshoot();

    void touchesBegan(const engine::TouchSet& touches) override;
    void touchesMoved(const engine::TouchSet& touches) override;
    void touchesEnded(const engine::TouchSet& touches) override;

    // --- state ---------------------------------------------------------------------------------
    Player* player = nullptr;  // borrowed from the data manager
    std::vector<engine::RefPtr<Item>> boughtItems;
    std::vector<engine::RefPtr<Item>> categoryItems;
    int currentCategory = 0;
    std::array<int, kCategoryCount> currentIndexPerCategory{};
    bool itemInteractionAllowed = false;
    float touchStartX = 0;

    engine::RefPtr<PlayerAvatar> avatar;
    engine::RefPtr<engine::Layer> itemStrip;
    engine::RefPtr<engine::Layer> arrowLayer;
    engine::RefPtr<engine::MenuItemSprite> leftArrow, rightArrow;
    engine::RefPtr<engine::MenuItemImage> bodyTypeButton;
    std::vector<engine::RefPtr<engine::MenuItemImage>> categoryButtons;
    std::vector<engine::RefPtr<engine::Menu>> itemMenus;
    std::vector<engine::RefPtr<engine::Sprite>> slotSprites;
    std::vector<engine::RefPtr<engine::Sprite>> tickSprites;
    // Item index (into categoryItems) shown by each visible slot, in slot order.
    std::vector<int> slotItems;

  private:
    void browse(int step);
    void addSlot(int slot, int itemIndex);
    void setCategoryPictures();
    // A point of the 3:2 cover box, given as fractions of it.
    static engine::Vec2 boxPoint(float fx, float fy);
    static engine::Size coverBox();
};
