/*
 * Builds a scrolling row of cards, one for each started challenge plus a last one for the whole
 * set, and marks the challenges as viewed when the player leaves. makeLoading creates the layer
 * and starts its loading; doLoadingLayer then fills it, and its loop hands each challenge to
 * makeCard and carries the running "all done" result on to the last card. makeCard draws the icon,
 * the reward and either a tick or the text from infoTextFor. The close button and the back key
 * both end in closeLayer.
 */
#include "street/ChallengeLayer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/Challenge.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "data/Lumo_I18n.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

using namespace screen_access;

namespace {

// Compared with textLanguage() in makeCard to pick the two card texts that get a box of fixed
// height; other languages and types get a box that is only limited in width.
constexpr int kLangGerman = 4;
constexpr int kLangPolish = 10;
// Printed beside the coin on a challenge card, while kSetBonus is printed on the set's card.
// Changing either one changes only the number drawn.
constexpr int kCardReward = 10;
constexpr int kSetBonus = 20;
// Takes the place of challengeType on the card that has no challenge. It shares a switch with the
// real types, so it must differ from all of them.
constexpr int kAllCardType = -1;

// How much of the round back an item or the gift may span: clothes leave their corners clear,
// the gift is a box whose corners must stay inside the circle's rim (30 of 64).
constexpr float kItemShare = 0.9f;
// On a round back 64 wide this gives a square of 42.24, whose half diagonal is about 29.9, just
// inside the rim of 30.
constexpr float kGiftShare = 0.66f;

// The sheet, its texture and the frame name belong together: the frame can be looked up only after
// the sheet has been loaded with this texture.
const char* const kPresentSheet = "Hawaii_fortune_Item03_Texturedata_present.plist";
const char* const kPresentTexture = "Hawaii_fortune_Item03_Spritesheet_present.pvr.ccz";
const char* const kPresentFrame = "Hawaii_fortune_Item03_Colour04_present.png";

// The first occurrence of `placeholder` in `text` replaced by `value`.
std::string replaceFirst(std::string text, const std::string& placeholder, const std::string& value) {
    // The brackets are part of the placeholder, so "[%amount]" with 500 leaves just "500". A text
    // without the placeholder comes back unchanged, and a second occurrence would stay.
    size_t at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), value);
    return text;
}

// Shop and gift pictures are drawn for the shelf, as large as a card: one larger than `share` of
// the icon's round back is shrunk onto it and centred there.
void fitIntoCircle(engine::Sprite* sprite, float scale, const engine::Sprite* iconBack, float share) {
    const engine::Size frame = sprite->getContentSize();
    // Without a round back the room is 0, which turns the fitting off: the sprite keeps the given
    // scale and the position its caller set.
    const float room = iconBack ? share * iconBack->getContentSize().width : 0;
    const float largest = scale * std::max(frame.width, frame.height);
    if (room > 0 && largest > room) {
        // The longer side ends up exactly as long as the room. With a back 64 wide, a share of 0.9
        // and a picture of 100 by 80 at scale 1, the room is 57.6 and the scale becomes 0.576.
        scale *= room / largest;
        // Only a shrunk picture is moved to the centre; one that already fits keeps its shop
        // offset.
        sprite->setPosition(iconBack->getPosition());
    }
    sprite->setScale(scale);
}

// A picture of the item in the challenge's colour style, from its shop sheet.
engine::RefPtr<engine::Node> itemPicture(engine::Layer* card, const Challenge* c, engine::Vec2 p,
                                         engine::Size s, const engine::Sprite* iconBack) {
    GameApp* a = app();
    const std::string ownTexture = ItemPictures::shopOwnTexture(c->itemName);
    // Whether the item has a texture of its own decides which texture name is used below. Without
    // an app this counts as no.
    const bool own = a && a->doesResourceExist(ownTexture.c_str());
    const std::string plist = ItemPictures::shopSheet(c->itemName);
    const std::string texture = ItemPictures::shopTexture(c->itemName, own);
    engine::log("#DBG_CHALLENGE: ChallengeItem Final Plist: %s", plist.c_str());
    engine::log("#DBG_CHALLENGE: ChallengeItem Final Texture: %s", texture.c_str());
    auto& frames = engine::SpriteFrameCache::getInstance();
    // The frames must be in the cache before the sprite is created by frame name. Each failure in
    // this function returns null, and makeCard then goes on without an icon.
    if (!frames.addSpriteFramesWithFile(plist, texture)) return nullptr;
    auto batch = engine::SpriteBatchNode::create(texture);
    if (!batch) return nullptr;
    card->addChild(batch, 1);
    auto sprite =
        engine::Sprite::createWithSpriteFrameName(ItemPictures::shopFrame(c->itemName, c->itemStyle));
    if (!sprite) return nullptr;
    sprite->setAnchorPoint({0.5f, 0.5f});
    // The shop offset and scale are looked up through an Item, so a temporary one is filled with
    // just the challenge's item name and type.
    auto scratch = engine::make<Item>();
    scratch->name = c->itemName;
    scratch->type = c->itemType;
    engine::Vec2 offset = Item::getShopOffsetForItem(scratch.get());
    // This position must be set before fitIntoCircle, which replaces it when the picture has to be
    // shrunk.
    sprite->setPosition(p.x + offset.x, p.y + 0.49f * s.height + conv(offset.y));
    fitIntoCircle(sprite.get(), Item::getShopScalerForItem(scratch.get()), iconBack, kItemShare);
    batch->addChild(sprite);
    return sprite;
}

}  // namespace

ChallengeLayer::~ChallengeLayer() {
    // Drops the children while this object's members still exist; the back button's callback holds
    // a bare pointer to the layer.
    removeAllChildren();
}

engine::RefPtr<ChallengeLayer> ChallengeLayer::makeLoading() {
    auto layer = engine::make<ChallengeLayer>();
    // A failed init gives the caller null, and loading is never started.
    if (!layer->init()) {
        engine::logLine("#DBG_CHALLENGE: ChallengeLayer could not be initialised");
        return nullptr;
    }
    layer->startLoadingLayer();
    return layer;
}

void ChallengeLayer::doBackKeyAction() {
    closeLayer();
}

std::string ChallengeLayer::cityPictureWord(const std::string& cityName) {
    static const char* const kWords[][2] = {
        {"Paris", "paris"}, {"Newyork", "newyork"},     {"Hawaii", "hawaii"}, {"Milan", "milan"},
        {"Xmas", "xmas"},   {"Hollywood", "hollywood"}, {"Tokyo", "tokyo"},   {"Rio", "rio"},
    };
    // The match is exact, including case: "Newyork" gives "newyork", which makeCard turns into
    // "objectives_icon_newyork.png". Any name not in the table gives an empty word.
    for (const auto& w : kWords)
        if (cityName == w[0]) return w[1];
    return "";
}

std::string ChallengeLayer::infoTextFor(const Challenge* c) {
    // A null challenge stands for the whole set, as it does in makeCard.
    if (!c) return localised("Challenge_Info_All");
    switch (c->challengeType) {
        case kChallengeBuyItem: {
            std::string text = localised("Challenge_Info_BuyItem");
            engine::log("#DBG_CHALLENGE: city '%s' length: %d ", c->originCityName.c_str(),
                        static_cast<int>(c->originCityName.size()));
            // The city is added in brackets, in the player's language, and left out when the
            // challenge names none.
            if (!c->originCityName.empty()) text += " (" + localised(c->originCityName) + ")";
            return text;
        }
        case kChallengeCashDrop:
            return replaceFirst(localised("Challenge_Info_CashPickup"), "[%amount]",
                                std::to_string(c->cashDropTarget));
        case kChallengeVisitCity:
            return replaceFirst(localised("Challenge_Info_VisitLocation"), "[%city]",
                                localised(c->cityNameToVisit));
        case kChallengeVisitShop:
            // Shop names are proper names: shown as they are.
            return replaceFirst(localised("Challenge_Info_VisitShop"), "[%shop]", c->shopNameToVisit);
        case kChallengePhotographOutfit:
            return replaceFirst(localised("Challenge_Info_PhotographOutfit"), "[%value]",
                                std::to_string(c->outfitCostToPhotograph));
        case kChallengeCompleteJob:
            return replaceFirst(localised("Challenge_Info_CompleteJob"), "[%shop]", c->jobNameToComplete);
        case kChallengeBuySaleItem:
            return localised("Challenge_Info_BuySaleItem");
        default:
            return "";
    }
}

void ChallengeLayer::doLoadingLayer() {
    engine::logLine("ChallengeLayer::doLoadingLayer()");
    controlsOn = true;
    engine::Size w = engine::Director::getInstance().getWinSize();

    auto bg = engine::Sprite::create("osurf_background.png");
    if (bg) {
        if (engine::Texture* t = bg->getTexture()) t->setTexParameters({true, true});
        // The rect is as large as the window, not the picture; the texture parameters set above
        // decide what fills the area beyond the picture's edge.
        bg->setTextureRect(engine::Rect(0, 0, w.width, w.height));
        bg->setAnchorPoint({0, 0});
        bg->setPosition(0, 0);
        addChild(bg, 0);
    }

    auto back = engine::MenuItemImage::create("UI_Back.png", "UI_Back_selected.png", "",
                                              [this](engine::MenuItem* s) { closeButtonPressed(s); });
    back->setAnchorPoint({0.0f, 1.0f});
    auto backMenu = engine::Menu::create({back});
    backMenu->setPosition(conv(5), w.height - conv(10));
    addChild(backMenu, 10);

    // The local list holds references, so the bare pointers passed to makeCard stay valid while
    // the cards are built. Without an app or data manager it stays empty.
    std::vector<engine::RefPtr<Challenge>> set;
    if (app() && app()->dataManager) set = app()->dataManager->getStartedChallenges();
    std::vector<engine::RefPtr<engine::Layer>> pages;
    bool allDone = true;
    bool somethingOpen = false;
    // Runs one step past the end on purpose: with three challenges, i = 3 gives a null challenge
    // and so the set's card.
    for (size_t i = 0; i <= set.size(); ++i) {
        bool done = false;
        const Challenge* c = i < set.size() ? set[i].get() : nullptr;
        // allDone goes in by value and is updated only after the call, so the last card sees the
        // result of all the challenges before it. If the second of three is open, the set's card
        // gets false and stays open too.
        pages.push_back(makeCard(c, allDone, done));
        if (!done) somethingOpen = true;
        if (c && !done) allDone = false;
    }

    auto box = engine::Sprite::create("objectives_description_one.png");
    // An empty sprite takes the place of a missing picture, because the label and balloons need a
    // parent.
    if (!box) box = engine::Sprite::create();
    box->setAnchorPoint({0.5f, 1.0f});
    box->setPosition(0.55f * w.width, w.height - conv(10));
    addChild(box, 4);
    engine::Size bs = box->getContentSize();
    std::string text;
    float boxWidth = 0;
    float size = 0;
    // The general text shows while at least one card is open, the completion text once all of them
    // are done.
    if (somethingOpen) {
        text = localised("Challenge_Description_General");
        // Kept clear of the balloons at the box's ends, like the finished-set text.
        boxWidth = 0.8f * bs.width;
        size = conv(14);
    } else {
        text = localised("DailyMission_Complete_Text");
        boxWidth = 0.8f * bs.width;
        size = conv(13);
    }
    auto label = engine::Label::create(text, "Arial-BoldMT", size, engine::Size(boxWidth, 0),
                                       engine::TextHAlignment::Center);
    label->setColor({0, 0, 0});
    label->setPosition(0.5f * bs.width, 0.52f * bs.height);
    box->addChild(label);
    description = label.get();
    const char* balloons[] = {"balloons_1.png", "balloons_2.png"};
    const float balloonX[] = {0.04f, 0.96f};
    for (int k = 0; k < 2; ++k) {
        auto balloon = engine::Sprite::create(balloons[k]);
        if (!balloon) continue;
        balloon->setAnchorPoint({0.5f, 0.5f});
        balloon->setPosition(balloonX[k] * bs.width, 0.52f * bs.height);
        box->addChild(balloon, 5);
    }

    // The cast drops the fraction so that the page width is a whole number: a window 1136 wide
    // gives 681.6, cut to 681. Being narrower than the window, it lets the neighbouring cards show
    // at the sides.
    auto row = engine::ScrollLayer::create(pages, static_cast<float>(static_cast<int>(0.6f * w.width)));
    row->setMinimumTouchLengthToSlide(10);
    row->setMinimumTouchLengthToChangePage(40);
    row->selectPage(kFirstPage);
    addChild(row);
    cards = row.get();

    // Comes last, once the whole screen has been built.
    finishLoadingLayer();
}

engine::RefPtr<engine::Layer> ChallengeLayer::makeCard(const Challenge* c, bool allDone, bool& done) {
    engine::Size w = engine::Director::getInstance().getWinSize();
    auto card = engine::make<engine::Layer>();
    card->init();
    const int type = c ? c->challengeType : kAllCardType;

    auto picture = engine::Sprite::create("objectives_image.png");
    if (!picture) picture = engine::Sprite::create();
    picture->setColor({255, 170, 220});
    picture->setPosition(w.width / 2, w.height / 2);
    card->addChild(picture);
    const engine::Vec2 p = picture->getPosition();
    const engine::Size s = picture->getContentSize();

    auto iconBack = engine::Sprite::create("objectives_icon_background.png");
    if (iconBack) {
        iconBack->setPosition(w.width / 2, 0.505f * w.height);
        card->addChild(iconBack);
    }

    auto rewardBox = engine::Sprite::create("objectives_image_box.png");
    if (rewardBox) {
        // With the same anchor and position as the picture, the box lies right over it; its depth
        // of 10 also keeps the reward above the tick.
        rewardBox->setAnchorPoint(picture->getAnchorPoint());
        rewardBox->setPosition(p);
        card->addChild(rewardBox, 10);
        engine::Size rb = rewardBox->getContentSize();
        if (auto coin = engine::Sprite::create("shop_coins.png")) {
            coin->setAnchorPoint({0.5f, 0.5f});
            coin->setPosition(0.75f * rb.width, 0.903f * rb.height);
            rewardBox->addChild(coin);
            auto reward =
                engine::Label::create(std::to_string(c ? kCardReward : kSetBonus), "Arial-BoldMT", conv(14));
            reward->setColor({0, 0, 0});
            reward->setAnchorPoint({0.0f, 0.5f});
            // The number is anchored at its left edge. The coin's centre plus 0.8 of its width
            // leaves a gap of 0.3 widths: for a coin 20 wide, the text starts 6 past its edge.
            reward->setPosition(coin->getPositionX() + 0.8f * coin->getContentSize().width,
                                coin->getPositionY());
            rewardBox->addChild(reward);
        }
    }

    // Stays null when no picture could be made, so it must be tested before use, as the dimming of
    // finished cards does below.
    engine::RefPtr<engine::Node> icon;
    auto iconAt = [&](const std::string& file, engine::Vec2 at) {
        icon = engine::Sprite::create(file);
        if (!icon) return;
        icon->setPosition(at);
        card->addChild(icon);
    };
    switch (type) {
        case kChallengeBuyItem:
            icon = itemPicture(card.get(), c, p, s, iconBack.get());
            break;
        case kChallengeCashDrop:
            iconAt("objectives_icon_money.png", engine::Vec2(p.x, p.y + 0.01f * s.height));
            break;
        case kChallengeVisitCity:
            iconAt("objectives_icon_" + cityPictureWord(c->cityNameToVisit) + ".png", p);
            break;
        case kChallengeVisitShop:
            iconAt("objectives_icon_shop.png", p);
            break;
        case kChallengePhotographOutfit:
            iconAt("objectives_icon_camera.png", p);
            break;
        case kChallengeCompleteJob:
            iconAt("objectives_icon_job.png", p);
            break;
        case kChallengeBuySaleItem:
            iconAt("objectives_icon_sale.png", p);
            break;
        case kAllCardType: {
            auto& frames = engine::SpriteFrameCache::getInstance();
            if (frames.addSpriteFramesWithFile(kPresentSheet, kPresentTexture)) {
                auto batch = engine::SpriteBatchNode::create(kPresentTexture);
                auto present = engine::Sprite::createWithSpriteFrameName(kPresentFrame);
                // The batch joins the card only when both parts exist, so a failure leaves no
                // empty batch behind.
                if (batch && present) {
                    card->addChild(batch, 1);
                    present->setAnchorPoint({0.5f, 0.5f});
                    present->setPosition(p);
                    fitIntoCircle(present.get(), 1.0f, iconBack.get(), kGiftShare);
                    batch->addChild(present);
                    icon = present;
                }
            }
            break;
        }
        default:
            engine::logLine("No challenge type");
            break;
    }

    if (c && c->challengeType == kChallengeCashDrop && !c->complete) {
        // Two ints of up to 11 characters each, the three between them and the end mark need 26,
        // so 32 always suffices.
        char progress[32];
        std::snprintf(progress, sizeof progress, "%d / %d", c->cashDropCurrent, c->cashDropTarget);
        auto label = engine::Label::create(progress, "Arial-BoldMT", conv(22),
                                           engine::Size(0.5f * s.width, 0), engine::TextHAlignment::Center);
        label->setColor({0, 0, 0});
        label->setPosition(p.x, p.y - 0.39f * s.height);
        card->addChild(label);
    }

    // A challenge card reports its own state, the set's card the result passed in. The caller
    // reads this to update its totals.
    done = c ? c->complete : allDone;
    // A range test, so it relies on these two being the lowest and highest challenge types. A type
    // outside it gets no text panel.
    const bool known = type >= kChallengeBuyItem && type <= kChallengeBuySaleItem;
    if (done) {
        if (auto tick = engine::Sprite::create("objectives_tick.png")) {
            // Depth 2 puts the tick above the icon, whose batch is at depth 1 or which is added at
            // the default depth.
            tick->setPosition(p);
            card->addChild(tick, 2);
        }
        if (icon) icon->setOpacity(130);
    } else if (known || type == kAllCardType) {
        auto panel = engine::Sprite::create("objectives_text_tall.png");
        if (panel) {
            // The panel's centre lies 0.685 picture heights below the picture's centre, so it
            // hangs under the lower edge, which is at 0.5.
            panel->setPosition(p.x, p.y - 0.685f * s.height);
            panel->setColor({255, 255, 255});
            card->addChild(panel);
            engine::Size ps = panel->getContentSize();
            const int lang = textLanguage();
            const bool boxed = (lang == kLangGerman && type == kChallengeBuySaleItem) ||
                               (lang == kLangPolish && type == kChallengeCashDrop);
            engine::Size box =
                boxed ? engine::Size(0.9f * ps.width, 0.9f * ps.height) : engine::Size(0.9f * ps.width, 0);
            auto label = engine::Label::create(
                infoTextFor(c), "Arial-BoldMT", conv(12), box, engine::TextHAlignment::Center,
                boxed ? engine::TextVAlignment::Center : engine::TextVAlignment::Top);
            label->setColor({0, 0, 0});
            engine::Vec2 at = panel->getPosition();
            // The label is a child of the card, not of the panel, so it uses the panel's position
            // in the card. A boxed text is centred on it; the others are raised by 3% of the y
            // value, from 200 to 206 for example.
            label->setPosition(boxed ? at : engine::Vec2(at.x, 1.03f * at.y));
            card->addChild(label);
        }
    }
    return card;
}

void ChallengeLayer::closeButtonPressed(engine::MenuItem* sender) {
    (void)sender;
    // Taps are ignored until doLoadingLayer has turned the controls on.
    if (!controlsOn) return;
    closeLayer();
}

void ChallengeLayer::closeLayer() {
    // The street removes this screen during the call.
    engine::RefPtr<ChallengeLayer> self(this);
    GameApp* a = app();
    if (!a) return;
    if (a->dataManager) {
        std::vector<engine::RefPtr<Challenge>> set = a->dataManager->getStartedChallenges();
        // Every started challenge is marked as viewed, finished or not, and this must happen
        // before the street is told to remove the screen.
        for (const auto& c : set) a->dataManager->userViewedChallenge(c.get());
    }
    a->playSoundEffect(SoundMenuPress);
    a->userLeftChallenge();
}
