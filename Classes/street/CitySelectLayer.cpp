/*
 * Turns presses on a map of cities into either a journey or a return to the street. setupDefault
 * hangs every piece on one map picture and tags each city button with its index. cityButtonPressed
 * reads that tag back, keeps it in chosenCity and leaves goToCity to run as the continuation of
 * the exit transition. The other ways out meet in closeLayer, which asks the application to take
 * the map away. controlsOn is the shared gate: city, close and More Games presses do nothing while
 * it is false, and both popup handlers set it true again.
 */
#include "street/CitySelectLayer.h"

#include <algorithm>
#include <cctype>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TextFitting.h"
#include "data/DataManager.h"
#include "engine/ActionEase.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "platform/GoogleAnalyticsWrapperX.h"

using namespace screen_access;

namespace {

// Top-left corners of the city buttons, as fractions of the map.
struct Place {
    float x, y;
};
// Indexed by city index, so the rows must stay in the order of getCitiesForWorld(). On a map 1000
// wide and 700 high the first row puts its button's corner at (480, 511).
constexpr Place kCityPlaces[] = {
    {0.48f, 0.73f}, {0.05f, 0.44f}, {0.26f, 0.521f}, {0.5f, 0.52f},
    {0.34f, 0.84f}, {0.13f, 0.69f}, {0.83f, 0.5f},   {0.36f, 0.266f},
};
// Counted from the table, so a new row is picked up by the bounds check in setupDefault without
// another edit.
constexpr int kPlacedCities = static_cast<int>(sizeof(kCityPlaces) / sizeof(kCityPlaces[0]));

// The welcome record of a city is 10 once its popup was shown.
constexpr int kPopupSeen = 10;
// This and the next constant are positions in the world's city list, the same numbering as the
// button tags and the analytics names.
constexpr int kTokyo = 6;
constexpr int kRio = 7;

std::string lowerCase(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII letters.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// The strings are static, so the returned pointer stays valid and must not be freed. Negative
// indexes are covered too: the initial chosenCity of -1 would give "UNKNOWN".
const char* CitySelectLayer::analyticsNameForCity(int index) {
    static const char* const kNames[] = {"PARIS", "HAWAII",    "NEWYORK", "MILAN",
                                         "XMAS",  "HOLLYWOOD", "TOKYO",   "RIO"};
    if (index < 0 || index >= static_cast<int>(sizeof(kNames) / sizeof(kNames[0]))) return "UNKNOWN";
    return kNames[index];
}

engine::RefPtr<CitySelectLayer> CitySelectLayer::makeDefault(bool firstVisit) {
    auto layer = engine::make<CitySelectLayer>();
    if (!layer->init()) {
        engine::logLine("#DBG_STREET: CitySelectLayer could not be initialised");
        return nullptr;
    }
    // Building waits until init() has succeeded, so a layer that failed is dropped without any
    // children.
    layer->setupDefault(firstVisit);
    return layer;
}

void CitySelectLayer::doBackKeyAction() {
    closeLayer();
}

// Adds its pieces without removing earlier ones, so it is meant to run once per layer. Missing
// data only thins the map out: without a data manager there are no city buttons, and without a
// player there are buttons but no plane, pin or badge.
void CitySelectLayer::setupDefault(bool firstVisit) {
    controlsOn = true;
    chosenCity = -1;
    GameApp* a = app();
    engine::Size w = engine::Director::getInstance().getWinSize();

    // Beside the map: a tap there closes it.
    auto dim = engine::MenuItemImage::create("UI_dim.png", "UI_dim.png", "",
                                             [this](engine::MenuItem* s) { closeButtonPressed(s); });
    dim->setScale(imageScale());
    dim->setTag(kDimTag);
    auto dimMenu = engine::Menu::create({dim});
    dimMenu->setPosition(w.width / 2, w.height / 2);
    addChild(dimMenu, 0);

    // The map itself swallows taps so they do not reach the dim behind it.
    auto mapItem = engine::MenuItemImage::create("UI_map_background.png", "", "",
                                                 [this](engine::MenuItem* s) { voidButtonPressed(s); });
    mapItem->setTag(kMapTag);
    auto mapMenu = engine::Menu::create({mapItem});
    mapMenu->setPosition(w.width / 2, w.height / 2);
    // Added after the dim at the same order, 0, which places the map in front of it; swapping the
    // two would let the dim cover the map.
    addChild(mapMenu, 0);
    // A plain pointer: the menu just added keeps the picture alive, so it is valid only as long as
    // that menu stays in the layer.
    map = mapItem.get();
    engine::Size m = map->getContentSize();

    auto title = engine::Label::create(localised("CitySelect_Title"), "Arial-BoldMT", conv(20));
    title->setColor({219, 82, 169});
    title->setPosition(0.5f * m.width, 0.92f * m.height);
    map->addChild(title, 5);

    DataManager* data = a ? a->dataManager.get() : nullptr;
    const Player* player = data ? data->getThePlayer() : nullptr;
    if (data) {
        const auto& cities = data->getCitiesForWorld();
        for (int i = 0; i < static_cast<int>(cities.size()); ++i) {
            // The picture files use lower-case names: a city called "Paris" loads UI_map_paris.png
            // and UI_map_paris_selected.png.
            std::string name = lowerCase(cities[i]->name);
            auto button =
                engine::MenuItemImage::create("UI_map_" + name + ".png", "UI_map_" + name + "_selected.png",
                                              "", [this](engine::MenuItem* s) { cityButtonPressed(s); });
            // The tag is the city index that cityButtonPressed acts on. The map's own tags start
            // at 1000, so they stay clear of it for any list of up to 1000 cities.
            button->setTag(i);
            // With the anchor at the top left, the menu's position is the button's corner, which
            // is what kCityPlaces holds.
            button->setAnchorPoint({0.0f, 1.0f});
            auto menu = engine::Menu::create({button});
            // The menu sits where its button's top-left corner goes; later cities keep the
            // menu's own place.
            if (i < kPlacedCities) menu->setPosition(kCityPlaces[i].x * m.width, kCityPlaces[i].y * m.height);
            map->addChild(menu, 10);
            engine::Size b = button->getContentSize();
            // Read back from the menu rather than the table, so the plane and pin also land
            // correctly on a city that has no row there.
            engine::Vec2 at = menu->getPosition();

            if (player && player->lastVisitedCity == i && !firstVisit) {
                auto plane = engine::Sprite::create("UI_map_plane.png");
                if (plane) {
                    // Measured from the button's top-left corner, right and down: for a 100 by 80
                    // button at (300, 400) the plane is centred on (380, 336).
                    plane->setPosition(at.x + 0.8f * b.width, at.y - 0.8f * b.height);
                    plane->setTag(kPlaneTag);
                    map->addChild(plane, 20);
                }
            }
            // Before the first flight there is no plane: a bobbing pin on the button's top edge
            // says where she is.
            if (player && player->lastVisitedCity == i && firstVisit) addHereMarker(at, b);
            // City 6 keeps its record in seenParisPopup and city 7 in seenHawaiiPopup. Any value
            // other than 10 counts as unseen.
            bool unseen = player && ((i == kTokyo && player->seenParisPopup != kPopupSeen) ||
                                     (i == kRio && player->seenHawaiiPopup != kPopupSeen));
            if (unseen) {
                auto badge = engine::Sprite::create("UI_map_new.png");
                if (badge) {
                    // The badge is a child of the button, so these are the button's own
                    // coordinates, counted from its bottom left, unlike the plane's, which are the
                    // map's.
                    badge->setPosition(0.8f * b.width, 0.4f * b.height);
                    badge->setTag(kNewBadgeTag);
                    button->addChild(badge);
                }
            }
        }
    }

    auto back = engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "",
                                              [this](engine::MenuItem* s) { closeButtonPressed(s); });
    back->setAnchorPoint({0.0f, 1.0f});
    back->setTag(kBackTag);
    auto backMenu = engine::Menu::create({back});
    backMenu->setPosition(0.03f * m.width, 0.97f * m.height);
    map->addChild(backMenu, 10);

    auto more = engine::MenuItemImage::create("UI_Button.png", "UI_Button_selected.png", "",
                                              [this](engine::MenuItem* s) { moreGamesButtonPressed(s); });
    more->setTag(kMoreGamesTag);
    engine::Size mb = more->getContentSize();
    auto moreText = engine::Label::create(localised("More_Games"), "Arial-BoldMT", conv(20));
    moreText->setColor({255, 255, 255});
    moreText->setPosition(mb.width / 2, mb.height / 2);
    // The caption's line is taller than the button at the map's title size: a smaller size, and
    // long translations shrink further to keep a margin at both ends.
    fitLabelFontSize(moreText.get(), conv(16), 0.8f * mb.width);
    more->addChild(moreText, 1);
    engine::Label::addDropShadow(moreText.get(), engine::Vec2(conv(1.5f), conv(-1.5f)));
    auto moreMenu = engine::Menu::create({more});
    moreMenu->setPosition(0.79f * m.width, 0.08f * m.height);
    map->addChild(moreMenu, 10);
}

// The pin's anchor is its bottom centre, so its tip starts conv(4) below the button's top edge and
// rises to that edge at the top of each bob.
void CitySelectLayer::addHereMarker(engine::Vec2 buttonTopLeft, engine::Size button) {
    auto pin = engine::Sprite::create("UI_map_here.png");
    if (!pin) return;
    pin->setAnchorPoint({0.5f, 0.0f});
    pin->setPosition(buttonTopLeft.x + 0.5f * button.width, buttonTopLeft.y - conv(4));
    pin->setTag(kHereTag);
    map->addChild(pin, 20);
    // The two moves are equal and opposite, so each round ends where it began and the endless
    // repeat does not drift.
    pin->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseInOut::create(engine::MoveBy::create(0.5f, engine::Vec2(0, conv(4))), 2.0f),
        engine::EaseInOut::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -conv(4))), 2.0f))));
}

void CitySelectLayer::cityButtonPressed(engine::MenuItem* sender) {
    if (!controlsOn || !sender) return;
    GameApp* a = app();
    const Player* player = a && a->dataManager ? a->dataManager->getThePlayer() : nullptr;
    int tag = sender->getTag();
    // The player is already in this city, so the press only closes the map. It returns before the
    // sound below because closeLayer plays its own.
    if (player && tag == player->lastVisitedCity) {
        closeButtonPressed(sender);
        return;
    }
    if (a) a->playSoundEffect(SoundSettingsPress);
    // Stored before the exit starts, since goToCity takes the destination from this field and not
    // from the button.
    chosenCity = tag;
    // The parameter is added ahead of the event it belongs to.
    GoogleAnalyticsWrapperX::peltoAddParam("CHOSEN_CITY", analyticsNameForCity(tag), true);
    GoogleAnalyticsWrapperX::trackPeltoEvent("city_select", true);
    startExitLayer([this] { goToCity(); });
}

void CitySelectLayer::goToCity() {
    // The travel replaces the street and this map with it: keep this alive to the end.
    engine::RefPtr<CitySelectLayer> self(this);
    if (app()) app()->userChoseCity(chosenCity);
}

void CitySelectLayer::closeButtonPressed(engine::MenuItem* sender) {
    (void)sender;
    closeLayer();
}

void CitySelectLayer::closeLayer() {
    if (!controlsOn) return;
    // The street removes the map: keep this alive to the end of the call.
    engine::RefPtr<CitySelectLayer> self(this);
    if (app()) {
        app()->playSoundEffect(SoundMenuPress);
        app()->userLeftCitySelect();
    }
}

// Deliberately empty: the press only has to end at the map picture instead of reaching the dim,
// which would close the layer.
void CitySelectLayer::voidButtonPressed(engine::MenuItem* sender) {
    (void)sender;
}

void CitySelectLayer::moreGamesButtonPressed(engine::MenuItem* sender) {
    (void)sender;
    if (!controlsOn) return;
    if (app()) app()->playSoundEffect(SoundSettingsPress);
    // Goes through the confirm handler first, which leaves controlsOn true before the gate is
    // shown.
    popupConfirmButtonPressed();
    showParentalGate(GateMoreGames);
}

void CitySelectLayer::parentalGateSuccceded() {
    engine::logLine("#DBG_PARENTAL: cityselect parental gate succeeded");
    // Copied before the base handler runs, so the test below does not depend on what that handler
    // leaves in gateAction.
    int purpose = gateAction;
    TrendoraLayer::parentalGateSuccceded();
    if (purpose != GateMoreGames) return;
    GameApp* a = app();
    if (a && !a->userChoseMoreGames("Game Screen")) {
        // Blocks the map under the message; either popup handler below turns the controls on
        // again.
        controlsOn = false;
        showLargeMessagePopup(localised("Aarki_Fail_Title"), localised("No_Internet"), localised("OK"));
    }
}

// The base handler runs first and controlsOn is set last, so the map accepts presses again
// whatever the base did to the flag.
void CitySelectLayer::popupConfirmButtonPressed() {
    TrendoraLayer::popupConfirmButtonPressed();
    controlsOn = true;
}

void CitySelectLayer::popupCloseButtonPressed() {
    TrendoraLayer::popupCloseButtonPressed();
    controlsOn = true;
}
