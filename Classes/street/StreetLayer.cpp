/*
 * Builds the scrolling street of the current city, moves it, and switches between it and the
 * screens that open over it. makeForCity schedules doLoadingLayer, which builds the HUD and the
 * street and starts the tick; each tick glides, wraps and then runs the timed checks. Two flags
 * steer all this: streetLoaded says the content exists, controlsOn lets ticks and touches through.
 * Shop, wardrobe, photoshoot and challenges clear the street and end in startReloadLayer, while
 * settings and the map only pause it. The scroll position is remembered on clearing and restored
 * on building.
 */
#include "street/StreetLayer.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "app/TrendoraSoundEffect.h"
#include "avatar/PhotoshootLayer.h"
#include "avatar/WardrobeLayer.h"
#include "data/Challenge.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/Player.h"
#include "data/Shop.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Audio.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSnow.h"
#include "engine/SceneInspector.h"
#include "engine/Touch.h"
#include "shop/ShopWindowLayer.h"
#include "street/ChallengeLayer.h"
#include "street/CitySelectLayer.h"
#include "street/SaleNotifier.h"
#include "street/StreetSegment.h"
#include "ui/SettingsLayer.h"

using namespace screen_access;

namespace {

using engine::Rect;
using engine::Vec2;

constexpr int kBounceTag = 0x5b0;

Rect enlarged(Rect r, float by) {
    return Rect(r.origin.x - by, r.origin.y - by, r.size.width + by, r.size.height + by);
}

}  // namespace

engine::RefPtr<engine::Layer> StreetLayer::makeForCity(int cityIndex) {
    auto layer = engine::make<StreetLayer>();
    if (!layer->init()) return nullptr;
    // Only schedules the build, so the caller gets a layer that has no street yet.
    layer->startLoadingLayer(cityIndex);
    return layer;
}

StreetLayer::StreetLayer() = default;

StreetLayer::~StreetLayer() {
    // The scheduled callbacks capture `this`, so they go before anything they use is taken down.
    unscheduleAllCallbacks();
    stopAllActions();
    // No sound call here: the street may go with the application itself.
    clearStreetContent(false);
    // Has to follow clearStreetContent, which hands the segments to scroll.remember.
    scroll.forgetSegments();
    if (parallaxNode) {
        parallaxNode->removeAllChildren();
        parallaxNode->removeFromParent();
    }
    if (saleNotifier) saleNotifier->removeFromParent();
    for (auto* sub : {citySelectLayer.get(), shopLayer.get(), settingsLayer.get(), photoshootLayer.get()})
        if (sub) sub->removeFromParent();
    removeAllChildren();
}

bool StreetLayer::init() {
    if (!TrendoraLayer::init()) return false;
    cityIndex = -1;
    return true;
}

// Takes the city and player from the data manager again; without an app or a data manager the old
// values stay. The city shown is the manager's current one, not one looked up by cityIndex.
void StreetLayer::refetch() {
    GameApp* a = app();
    if (!a || !a->dataManager) return;
    city = a->dataManager->getCurrentCity();
    player = a->dataManager->getThePlayer();
}

void StreetLayer::startLoadingLayer(int index) {
    cityIndex = index;
    showLoadingSprite();
    // The build runs in one go inside a single callback; the short wait lets the loading sprite
    // reach the screen first.
    scheduleOnce([this](float) { doLoadingLayer(); }, 0.2f, "doLoadingLayer");
}

void StreetLayer::startReloadLayer() {
    showLoadingSprite();
    scheduleOnce([this](float) { doReloadLayer(); }, 0.2f, "doReloadLayer");
}

void StreetLayer::doLoadingLayer() {
    refetch();
    GameApp* a = app();
    if (!a || !a->dataManager || !city) {
        engine::log("#DBG_STREET: no current city to show");
        // Both ways out of this method end the loading, so the loading sprite does not stay up
        // when there is no city.
        finishLoadingLayer();
        return;
    }
    a->playStreetMusic(city->musicfile);
    setTouchEnabled(true);
    parallaxNode = engine::make<engine::ParallaxNode>();
    parallaxNode->setAnchorPoint({0.5f, 0.5f});
    parallaxNode->setPosition(Vec2(0, 0));
    addChild(parallaxNode, 0);

    // Must come before updateMoneyHUD, which returns without doing anything while there is no
    // money display.
    buildHUD();

    scroll.stop();
    loadStreet();
    displayedMoney = player ? player->money : 0;
    updateMoneyHUD(true);
    // Scheduled once for the layer's whole life; between a clear and a reload the callback still
    // comes but returns at once.
    schedule([this](float dt) { tick(dt); }, "tick");

    saleNotifier = engine::make<SaleNotifier>();
    saleNotifier->init(this);
    addChild(saleNotifier, 60);
    // Done on the first load only, so a sale that is running when the player enters a shop is
    // still there after the reload.
    saleTimer.reset(engine::Clock::current().nowSeconds());

    // Set before the first tick below, which is the one that opens the map for a newly created
    // player.
    openMapOnEntry = player && player->newCreate;
    // tick returns while controlsOn is false, so it is switched on for just one call. That call
    // puts the segments and tiles in place around the view before the loading ends.
    controlsOn = true;
    tick(0);
    controlsOn = false;
    a->dataManager->updateLastPlayedVersion();
    finishLoadingLayer();
}

// Refills the street after a sub-screen. The parallax node, HUD, banner, sale timer and scheduled
// tick all live on from doLoadingLayer; only the content is made again.
void StreetLayer::doReloadLayer() {
    refetch();
    GameApp* a = app();
    // No parallax node means the first load never got as far as building anything, so there is
    // nothing to refill.
    if (!a || !city || !parallaxNode) {
        finishLoadingLayer();
        return;
    }
    a->playStreetMusic(city->musicfile);
    // The challenge screen pauses the street under it; the rebuilt street must move again.
    if (paused) resume();
    loadStreet();
    // Undoes hideBottomUI for whichever screen was open, and refreshes the wardrobe button in case
    // the body type changed there.
    showBottomUI();
    if (moneyDisplay) {
        moneyDisplay->setVisible(true);
        if (moneyDisplay->label()) moneyDisplay->label()->setVisible(true);
    }
    // The end time of the running shift, -1 without one. The flag goes with the display, so
    // that the next shift's tick shows it again.
    if (a->dataManager->isPlayerWorkingNow() >= 0) {
        showWorkHUD();
    } else {
        hideWorkHUD(true);
        shiftWatch.displayShown = false;
    }
    controlsOn = true;
    tick(0);
    controlsOn = false;
    // Shows money spent or earned in the sub-screen at once, without the count.
    updateMoneyHUD(true);
    a->dataManager->updateLastPlayedVersion();
    finishLoadingLayer();
}

void StreetLayer::allowInteraction() {
    // Read before the base call, which hands control back. A popup or the challenge screen lies
    // over the street, and touches must not reach the street under it.
    bool keepOff = popup || challengeLayer;
    TrendoraLayer::allowInteraction();
    if (keepOff) controlsOn = false;
}

float StreetLayer::backgroundTileWidth() const {
    if (backgroundTiles.empty()) return 0;
    float scale = imageScale();
    float w = backgroundTiles[0]->getContentSize().width * scale;
    if (GameApp::isLargeWindow()) w *= 0.5f;
    return conv(w);
}

void StreetLayer::loadStreet() {
    if (!parallaxNode || !city) return;
    // A reload over a street that was never cleared (a leave without its screen) starts afresh
    // rather than stacking a second pair of segments.
    if (streetLoaded) clearStreetContent(false);
    repeatStreetSoundLoop();
    engine::Size W = winSize();
    float scale = imageScale();
    bool large = GameApp::isLargeWindow();
    const std::string& name = city->name;

    auto band = engine::make<engine::Node>();
    parallaxNode->addChild(band, 1, Vec2(kBandRatio, 0), Vec2(0, 0));
    // Tiles hang from their top edge, so the lift pushes the top of these two cities' pictures 115
    // points above the window.
    float lift = (name == "Hollywood" || name == "Paris") ? 115.0f : 0.0f;
    for (int i = 0; i < 3; ++i) {
        auto tile = engine::Sprite::create(city->streetBkrdGraphic);
        // An empty sprite keeps the number of tiles at three when the picture is missing.
        if (!tile) tile = engine::Sprite::create();
        tile->setAnchorPoint({0, 1});
        tile->setScale(scale);
        // These cities' pictures are stretched in height only, so backgroundTileWidth still holds.
        // Tokyo at scale 0.5 in a large window gets 0.625; Rio in a small one gets at least 1.2,
        // so scale 1 becomes 1.2 and scale 2 stays.
        if (large && name == "Tokyo")
            tile->setScaleY(scale * 1.25f);
        else if (large && name == "Rio")
            tile->setScaleY(scale * 1.3f);
        else if (!large && (name == "Rio" || name == "Paris"))
            tile->setScaleY(std::max(1.2f, scale));
        band->addChild(tile);
        // Goes into the list before the width is asked for, because backgroundTileWidth measures
        // the first tile in it.
        backgroundTiles.push_back(tile);
        float w = backgroundTileWidth();
        tile->setPosition(StreetScroll::tileStartX(*parallaxNode, i, w),
                          W.height + lift + parallaxNode->getPositionY());
    }

    auto segmentLayer = engine::make<engine::Node>();
    // A layer of its own, since its ratio differs from the band's and the two therefore scroll at
    // different speeds.
    parallaxNode->addChild(segmentLayer, 1, Vec2(kSegmentRatio, 0), Vec2(0, 0));
    for (int j = 0; j < 2; ++j) {
        auto s = engine::make<StreetSegment>();
        s->init();
        s->setupForSegmentIndex(j);
        segments.push_back(s);
        segmentLayer->addChild(s);
    }
    segments[0]->setPosition(0, 0);
    // The second segment starts where the first ends: with a first width of 2000 it stands at x =
    // 2000. The width is read after setupForSegmentIndex.
    segments[1]->setPosition(static_cast<float>(segments[0]->getWidth()), 0);

    if (name == "Xmas") {
        snowEmitter = engine::ParticleSnow::create();
        // A child of the street itself, not of the parallax node, so the snow does not scroll;
        // clearStreetContent therefore has to remove it separately.
        addChild(snowEmitter, 10);
        snowEmitter->setPosition(W.width / 2, W.height);
        snowEmitter->setTextureFile("snow.png");
        snowEmitter->setLife(conv(3));
        engine::log("#DBG_STREETLAYER: snow speed:%.2f, speedvar: %.2f, numparticles:%d",
                    snowEmitter->getSpeed(), snowEmitter->getSpeedVar(),
                    static_cast<int>(snowEmitter->getTotalParticles()));
        snowEmitter->setSpeed(conv(20));
        snowEmitter->setStartSize(conv(1));
        snowEmitter->setEndSize(conv(1));
    }

    // Comes after the start positions are set, which it would otherwise lose to, and brings back
    // what scroll.remember kept at the last clear.
    scroll.restore(*parallaxNode, segments);
    streetLoaded = true;
}

void StreetLayer::clearStreet() {
    clearStreetContent(true);
}

// Takes down what loadStreet built and leaves the empty parallax node for the next build. A second
// call returns at once, so screens may clear without asking whether the street is still there.
void StreetLayer::clearStreetContent(bool stopSounds) {
    if (!streetLoaded) return;
    unschedule(kAmbientKey);
    if (stopSounds)
        if (GameApp* a = app()) a->playSoundEffect(SoundStopAll);
    // Must run while the segments still exist and stand in their places.
    scroll.remember(parallaxNode.get(), segments);
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) (*it)->removeFromParent();
    backgroundTiles.clear();
    segments.clear();
    if (parallaxNode) parallaxNode->removeAllChildren();
    if (snowEmitter) {
        snowEmitter->removeFromParent();
        snowEmitter = nullptr;
    }
    scroll.stop();
    streetLoaded = false;
}

// One frame of the street. It rests while the content is gone or while controls are off, which
// also holds back the sale and shift checks under a popup.
void StreetLayer::tick(float) {
    if (!streetLoaded || !controlsOn) return;
    // Glide first, then wrap, so the segments and tiles are arranged for the position this frame
    // really shows.
    updateParralaxNode();
    updateBuildingPositions();
    if (openMapOnEntry) {
        showCitySelectLayer(true);
        // The map now lies over the street, so the timed checks must not open a popup on top of it
        // in the same frame.
        return;
    }
    if (runTimedChecks()) return;
}

void StreetLayer::updateParralaxNode() {
    if (parallaxNode) scroll.glide(*parallaxNode);
}

void StreetLayer::updateBuildingPositions() {
    if (!parallaxNode) return;
    StreetScroll::wrapAroundView(*parallaxNode, segments, backgroundTiles, backgroundTileWidth(),
                                 winSize().width);
}

// Tells how far the spans cover from `from` without a hole, allowing gaps of half a point for
// rounding. From 0, the spans 0 to 100, 100.3 to 200 and 250 to 400 give 200. The spans are passed
// by value because they get sorted; with none the answer is `from`.
float StreetLayer::reachWithoutGap(std::vector<std::pair<float, float>> spans, float from) {
    std::sort(spans.begin(), spans.end());
    float reach = from;
    for (const auto& [left, right] : spans) {
        if (left > reach + 0.5f) break;
        reach = std::max(reach, right);
    }
    return reach;
}

engine::ValueMap StreetLayer::describeViewCoverage() const {
    engine::ValueMap m;
    float W = winSize().width;
    std::vector<std::pair<float, float>> segmentSpans, tileSpans;
    for (const auto& s : segments) {
        float a = s->convertToWorldSpace(Vec2(0, 0)).x;
        float b = s->convertToWorldSpace(Vec2(static_cast<float>(s->getWidth()), 0)).x;
        // Ordered by min and max, so a span stays valid even if the segment is drawn mirrored.
        segmentSpans.push_back({std::min(a, b), std::max(a, b)});
    }
    for (const auto& t : backgroundTiles) {
        Rect box = engine::SceneInspector::worldBoundingBox(*t);
        tileSpans.push_back({box.minX(), box.maxX()});
    }
    auto put = [&](const std::string& name, const std::vector<std::pair<float, float>>& spans) {
        float low = 0, high = 0;
        for (size_t i = 0; i < spans.size(); ++i) {
            low = i == 0 ? spans[i].first : std::min(low, spans[i].first);
            high = i == 0 ? spans[i].second : std::max(high, spans[i].second);
        }
        // In a window 480 wide, spans 0 to 300 and 300 to 600 reach 600 and cover it; with the
        // second starting at 310 the reach stops at 300. An empty list never covers.
        m[name + "CoverView"] = engine::Value(!spans.empty() && low <= 0 && reachWithoutGap(spans, 0) >= W);
        m[name + "MinX"] = engine::Value(static_cast<double>(low));
        m[name + "MaxX"] = engine::Value(static_cast<double>(high));
    };
    put("segments", segmentSpans);
    put("tiles", tileSpans);
    return m;
}

// --- touches -------------------------------------------------------------------------------------

void StreetLayer::touchesBegan(const engine::TouchSet& touches) {
    // With controls off no new gesture starts, so a popup or sub-screen over the street does not
    // scroll it.
    if (!controlsOn || !parallaxNode) return;
    for (engine::Touch* t : touches) scroll.touchBegan(*parallaxNode, t->getLocation());
}

void StreetLayer::touchesMoved(const engine::TouchSet& touches) {
    if (!controlsOn || !parallaxNode) return;
    for (engine::Touch* t : touches) scroll.touchMoved(*parallaxNode, t->getLocation());
}

void StreetLayer::touchesEnded(const engine::TouchSet& touches) {
    if (controlsOn && parallaxNode) {
        for (engine::Touch* t : touches) {
            // Lifting the finger after a drag is not a tap. The test must come before
            // scroll.touchEnded below closes the gesture.
            if (scroll.isDragging()) break;
            Vec2 p = t->getLocation();
            // Only x is turned into the street's own coordinate; the height is used as touched.
            p.x = StreetScroll::streetX(*parallaxNode, p.x);
            handleTap(p);
            // The tap may have opened a popup or a shop; the other fingers lifted at the same
            // moment are then ignored.
            if (!controlsOn) break;
        }
    }
    // Runs even with controls off, so a gesture begun before they were switched off still comes to
    // an end.
    scroll.touchEnded();
}

void StreetLayer::touchesCancelled(const engine::TouchSet& touches) {
    (void)touches;
    // A cancelled touch ends the gesture but never counts as a tap.
    scroll.touchEnded();
}

// Finds what lies under a tap, `p` being in street coordinates. In each segment tickets are tried
// first, then the cash note, then the shop fronts, so a pickup lying in front of a shop wins over
// it.
void StreetLayer::handleTap(Vec2 p) {
    GameApp* a = app();
    if (!a || !a->dataManager) return;
    DataManager* dm = a->dataManager.get();
    // Walks a copy of the list, whose references keep the segments alive even if the tap leads to
    // a clear.
    for (auto& segRef : std::vector<engine::RefPtr<StreetSegment>>(segments)) {
        StreetSegment* seg = segRef.get();
        if (!StreetScroll::segmentRect(seg).containsPoint(p)) continue;
        // Tickets, notes and fronts are placed relative to their segment: a tap at 2300 in a
        // segment at 2000 becomes 300.
        Vec2 q(p.x - seg->getPositionX(), p.y);

        for (auto& ticket : seg->getTickets()) {
            if (!ticket->isVisible() || !enlarged(ticket->getBoundingBox(), conv(40)).containsPoint(q))
                continue;
            std::vector<Shop*> regular;
            for (auto& s : dm->getShopsForCurrentCity())
                if (s->shoptype == kShopRegular) regular.push_back(s.get());
            // Hidden rather than removed; the visibility test above then keeps it from being
            // collected twice.
            ticket->setVisible(false);
            if (regular.empty()) {
                // Nothing to give a voucher for in this city: the ticket just goes.
                engine::log("#DBG_STREET: no regular shop for a voucher in %s",
                            city ? city->name.c_str() : "?");
                return;
            }
            // The list is known not to be empty here, which the modulo needs.
            Shop* shop = regular[static_cast<size_t>(lrand48()) % regular.size()];
            a->playSoundEffect(SoundSettingsPress);
            dm->addVoucherForShop(shop);
            showLargeSpritePopup(a->getLocalisedString("Voucher_Collect_Title"),
                                 std::string(a->getLocalisedString("Voucher_Collect_Text")),
                                 a->getLocalisedString("OK"), "logo_" + shop->graphic);
            controlsOn = false;
            return;
        }

        engine::Sprite* note = seg->getCashNote();
        if (note && note->isVisible() && enlarged(note->getBoundingBox(), conv(40)).containsPoint(q)) {
            if (seg->moneyPickedUp()) {
                for (auto& c : dm->getStartedChallenges()) {
                    if (c->challengeType != kChallengeCashDrop) continue;
                    // Copied before the call below, and the loop is left right after it, so
                    // neither the challenge nor the list is touched once the call may have
                    // finished the challenge.
                    int reward = c->reward;
                    if (dm->userIncrementedCashDropChallenge()) {
                        std::string title = a->getLocalisedString("ChallengeComplete_Title");
                        std::string text = a->getLocalisedString("Challenge_Complete_CashPickup");
                        showRewardPopup(title, text, a->getLocalisedString("OK"), reward);
                        updateMoneyHUD(true);
                        controlsOn = false;
                    }
                    // One pickup counts for one challenge at most, the first started cash drop
                    // challenge.
                    break;
                }
            }
            // A tap on the note ends the search in this segment, so it does not also open the shop
            // behind.
            continue;
        }

        for (auto& front : seg->getShopFronts()) {
            Rect bb = front->getBoundingBox();
            // Only the middle 80 percent of the width counts: a front 200 wide at x = 100 answers
            // from 120 to 280.
            Rect centre(bb.origin.x + 0.1f * bb.size.width, bb.origin.y, 0.8f * bb.size.width,
                        bb.size.height);
            if (!centre.containsPoint(q)) continue;
            a->playSoundEffect(SoundSettingsPress);
            startFrontBounce(front.get());
            // The front's tag is the shop's index, the number both userChoseShop and goToShop work
            // with.
            showShopLayer(front->getTag());
            return;
        }
    }
}

// Lets the tapped front hop until it is removed: up for 0.12 and down for 0.08 seconds by the same
// distance, so it does not drift. Nothing stops the action here; it goes with the front when the
// street is cleared.
void StreetLayer::startFrontBounce(engine::Sprite* front) {
    auto bounce = engine::RepeatForever::create(engine::Sequence::create(
        engine::EaseOut::create(engine::MoveBy::create(0.12f, Vec2(0, conv(8))), 1.0f),
        engine::EaseIn::create(engine::MoveBy::create(0.08f, Vec2(0, -conv(8))), 1.0f)));
    bounce->setTag(kBounceTag);
    front->runAction(bounce);
}

void StreetLayer::popupCloseButtonPressed() {
    TrendoraLayer::popupCloseButtonPressed();
    controlsOn = true;
    // A job still running brings the work display back on the next tick.
    if (shiftWatch.displayShown) {
        // Cleared so that checkShift sees the display as gone and may bring it in again.
        shiftWatch.displayShown = false;
        updateMoneyHUD(true);
        hideWorkHUD(false);
    }
    // A first-visit map still waiting to open is dropped once a popup has been closed.
    openMapOnEntry = false;
    // The job-end check rests the street until its popup closes; a cleared street stays cleared.
    if (parallaxNode && !segments.empty()) streetLoaded = true;
}

// --- sub-screens ---------------------------------------------------------------------------------

void StreetLayer::logMissingScreen(const char* screen) {
    engine::log("#DBG_STREET: no %s to show", screen);
}

void StreetLayer::showShopLayer(int shopIndex) {
    controlsOn = false;
    if (GameApp* a = app())
        if (a->dataManager) a->dataManager->userChoseShop(shopIndex);
    chosenShopIndex = shopIndex;
    startExitLayer([this] { goToShop(); });
}

void StreetLayer::goToShop() {
    if (shopLayer) {
        shopLayer->removeFromParent();
        shopLayer = nullptr;
    }
    // The sale shop is the last shop of the city carrying the sale shop's name.
    bool isSale = false;
    Shop* saleShop = saleTimer.shop();
    if (saleTimer.isActive() && saleShop && city) {
        // With shops A, B, A and a sale at A, `last` ends at 2, so the window opened from index 0
        // shows no sale.
        int last = -1;
        for (size_t i = 0; i < city->cityShops.size(); ++i)
            if (city->cityShops[i] && city->cityShops[i]->name == saleShop->name) last = static_cast<int>(i);
        isSale = last >= 0 && last == chosenShopIndex;
    }
    // The street goes before the shelf is built, so the shop's curtain purge releases the
    // street's pictures and the two never take memory at once.
    clearStreet();
    auto made = ShopWindowLayer::makeLoading(isSale);
    if (!made) {
        logMissingScreen("ShopWindowLayer");
        // The street is already cleared at this point, so going back means building it again, not
        // just turning the controls on.
        startReloadLayer();
        return;
    }
    shopLayer = made;
    addChild(made, ShopWindowLayer::kDepth);
    // Only the bar goes; the money display stays where it is.
    hideBottomUI(false);
}

// Replaces an open sub-screen of a slot by a fresh one at depth z; false when it failed.
static bool openOver(engine::Layer* street, engine::RefPtr<engine::Layer>& slot,
                     engine::RefPtr<engine::Layer> made, int z) {
    if (slot) {
        slot->removeFromParent();
        slot = nullptr;
    }
    if (!made) return false;
    slot = made;
    street->addChild(made, z);
    return true;
}

void StreetLayer::showWardrobeLayer() {
    controlsOn = false;
    clearStreet();
    hideBottomUI(true);
    if (!openOver(this, wardrobeLayer, WardrobeLayer::makeLoading(), 90)) {
        logMissingScreen("WardrobeLayer");
        // The reload also brings back the bar, the money and the controls that were taken away
        // above.
        startReloadLayer();
    }
}

void StreetLayer::showPhotoshootLayer() {
    controlsOn = false;
    // From the wardrobe the street is already cleared; from the street it clears itself first.
    clearStreet();
    hideBottomUI(true);
    if (!openOver(this, photoshootLayer, PhotoshootLayer::makeLoading(), 90)) {
        logMissingScreen("PhotoshootLayer");
        startReloadLayer();
    }
}

void StreetLayer::showChallengeLayer() {
    controlsOn = false;
    clearStreet();
    hideBottomUI(true);
    if (challengeLayer) {
        challengeLayer->removeFromParent();
        challengeLayer = nullptr;
    }
    auto made = ChallengeLayer::makeLoading();
    if (!made) {
        logMissingScreen("ChallengeLayer");
        startReloadLayer();
        return;
    }
    // Paused only after the screen has been made. doReloadLayer sees the `paused` flag and resumes
    // the node when the player returns.
    pause();
    openOver(this, challengeLayer, made, 80);
}

void StreetLayer::showSettingsLayer() {
    controlsOn = false;
    auto made = SettingsLayer::makeDefault();
    if (!made) {
        logMissingScreen("SettingsLayer");
        // The street was neither cleared nor paused yet, so giving the controls back is enough.
        controlsOn = true;
        return;
    }
    pause();
    openOver(this, settingsLayer, made, 90);
}

void StreetLayer::showCitySelectLayer(bool firstVisit) {
    controlsOn = false;
    // The first-visit map opens once.
    openMapOnEntry = false;
    if (citySelectLayer) {
        citySelectLayer->removeFromParent();
        citySelectLayer = nullptr;
    }
    auto made = CitySelectLayer::makeDefault(firstVisit);
    if (!made) {
        logMissingScreen("CitySelectLayer");
        controlsOn = true;
        return;
    }
    pause();
    openOver(this, citySelectLayer, made, 90);
}

// Ends the glide and stops the actions below the parallax node. The tick is scheduled on the layer
// itself and goes on, so callers must switch controlsOn off as well.
void StreetLayer::pause() {
    scroll.stop();
    if (parallaxNode) parallaxNode->pauseSubtree();
    paused = true;
}

void StreetLayer::resume() {
    if (parallaxNode) parallaxNode->resumeSubtree();
    paused = false;
}

void StreetLayer::userLeftShop() {
    refetch();
    if (shopLayer) {
        shopLayer->removeFromParent();
        shopLayer = nullptr;
    }
    startReloadLayer();
}

void StreetLayer::userLeftWardrobe() {
    if (wardrobeLayer) {
        wardrobeLayer->removeFromParent();
        wardrobeLayer = nullptr;
    }
    startReloadLayer();
}

void StreetLayer::userLeftPhotoshoot() {
    refetch();
    // Done at once because the reload that would also refresh the sum starts only after its delay.
    updateMoneyHUD(true);
    if (photoshootLayer) {
        photoshootLayer->removeFromParent();
        photoshootLayer = nullptr;
    }
    startReloadLayer();
}

void StreetLayer::userLeftChallenge() {
    refetch();
    engine::log("StreetLayer: removing _challengeLayer");
    if (challengeLayer) {
        challengeLayer->removeFromParent();
        challengeLayer = nullptr;
    }
    startReloadLayer();
}

void StreetLayer::userLeftCitySelect() {
    controlsOn = true;
    openMapOnEntry = false;
    // The street was kept under the map, so resuming replaces a reload; settings close the same
    // way.
    resume();
    if (citySelectLayer) {
        citySelectLayer->removeFromParent();
        citySelectLayer = nullptr;
    }
}

void StreetLayer::userLeftSettings() {
    resume();
    if (settingsLayer) {
        settingsLayer->removeFromParent();
        settingsLayer = nullptr;
    }
    controlsOn = true;
}

// Goes from one screen to the other without a reload between them. The street stays cleared, so
// the clearStreet call in the next screen's method does nothing.
void StreetLayer::userTransferedFromPhotoshootToWardrobe() {
    if (photoshootLayer) {
        photoshootLayer->removeFromParent();
        photoshootLayer = nullptr;
    }
    showWardrobeLayer();
}

void StreetLayer::userTransferedFromWardrobeToPhotoshoot() {
    if (wardrobeLayer) {
        wardrobeLayer->removeFromParent();
        wardrobeLayer = nullptr;
    }
    showPhotoshootLayer();
}

void StreetLayer::userLeftExclusive() {
    // The cast gives null both for an empty slot and for another kind of layer, so one test covers
    // both.
    if (auto* shop = dynamic_cast<ShopWindowLayer*>(shopLayer.get())) {
        shop->userLeftExclusive();
        return;
    }
    engine::log("#DBG_STREET: userLeftExclusive without a shop window");
}

void StreetLayer::screenshotSaveFinished(bool saved) {
    if (auto* photo = dynamic_cast<PhotoshootRoutes*>(photoshootLayer.get())) {
        photo->screenshotSaveFinished(saved);
        return;
    }
    engine::log("#DBG_STREET: photo saved (%d) without a photoshoot", saved ? 1 : 0);
}

void StreetLayer::screenshotEmailFinished(int sent) {
    if (auto* photo = dynamic_cast<PhotoshootRoutes*>(photoshootLayer.get())) {
        photo->screenshotEmailFinished(sent);
        return;
    }
    engine::log("#DBG_STREET: photo e-mail (%d) without a photoshoot", sent);
}

RoutedScreen* StreetLayer::openCitySelect() {
    return dynamic_cast<RoutedScreen*>(citySelectLayer.get());
}

// --- store and video answers ---------------------------------------------------------------------

ShopWindowLayer* StreetLayer::openShopWindow() const {
    return dynamic_cast<ShopWindowLayer*>(shopLayer.get());
}

// Picks who shows a store or video answer: the shop window while one is open, otherwise the
// street.
TrendoraLayer* StreetLayer::storeAnswerScreen() {
    if (ShopWindowLayer* window = openShopWindow()) return window;
    return this;
}

void StreetLayer::refreshMoneyOf(TrendoraLayer* screen) {
    if (auto* window = dynamic_cast<ShopWindowLayer*>(screen))
        window->updateMoneyHUD();
    else
        updateMoneyHUD(true);
}

void StreetLayer::rebuildForPurchaseAnswer() {
    if (ShopWindowLayer* window = openShopWindow()) {
        GameApp* a = app();
        Shop* current = a && a->dataManager ? a->dataManager->getCurrentShop() : nullptr;
        // Only a regular shelf is rebuilt; the special shops keep what they show.
        if (current && current->shoptype == kShopRegular && window->shop) window->setupForShop();
        return;
    }
    // A street cleared under a full-screen sub-screen is rebuilt when that screen closes.
    if (!streetLoaded) return;
    // Clearing remembers the scroll position and loading restores it, so the rebuilt street stands
    // where it was. No loading sprite is shown for this.
    clearStreet();
    loadStreet();
}

// Shows the outcome of a purchase on the screen in front: state 0 is a success with its reward, 1
// a failure with a message, and any other value just takes the loading display away.
void StreetLayer::showPurchaseAnswer(int state, int reward) {
    GameApp* a = app();
    if (!a) return;
    TrendoraLayer* screen = storeAnswerScreen();
    // Holds the screen for the rest of the method, in case closing its popup lets go of it.
    engine::RefPtr<engine::Layer> keep(screen);
    // The waiting box goes first.
    screen->popupCloseButtonPressed();
    refreshMoneyOf(screen);
    if (state == 0) {
        // On the street, closing the waiting box has just turned the controls on; they go off
        // again for the popup that follows.
        screen->setControlsOn(false);
        std::string title = a->getLocalisedString("IAP_Purchase_Complete_Title");
        std::string text = a->getLocalisedString("IAP_Purchase_Complete_Text");
        std::string ok = a->getLocalisedString("OK");
        // A product the game does not know pays nothing; the popup never shows a negative sum.
        screen->showRewardPopup(title, text, ok, reward > 0 ? reward : 0);
    } else if (state == 1) {
        screen->setControlsOn(false);
        std::string title = a->getLocalisedString("IAP_Purchase_Fail_Title");
        std::string text = a->getLocalisedString("IAP_Purchase_Fail_Text");
        std::string ok = a->getLocalisedString("OK");
        screen->showLargeMessagePopup(title, text, ok);
    } else {
        screen->hideLoading();
    }
}

void StreetLayer::showPurchaseRequestRefused() {
    GameApp* a = app();
    if (!a) return;
    TrendoraLayer* screen = storeAnswerScreen();
    std::string title = a->getLocalisedString("IAP_Product_Error_Title");
    std::string text = a->getLocalisedString("No_Internet");
    std::string ok = a->getLocalisedString("OK");
    screen->showLargeMessagePopup(title, text, ok);
}

void StreetLayer::showVideoReward(int amount) {
    GameApp* a = app();
    if (!a) return;
    TrendoraLayer* screen = storeAnswerScreen();
    // The sum is brought up to date first, so it already holds the reward when the popup appears.
    refreshMoneyOf(screen);
    std::string title = a->getLocalisedString("Ad_Colony_Success_Title");
    std::string text = a->getLocalisedString("Ad_Colony_Success_Message");
    std::string close = a->getLocalisedString("Close");
    screen->showRewardPopup(title, text, close, amount);
}

std::string StreetLayer::topScreenName() const {
    // The same order as in doBackKeyAction, so the name given belongs to the screen that gets the
    // back key.
    if (challengeLayer) return "ChallengeLayer";
    if (photoshootLayer) return "PhotoshootLayer";
    if (settingsLayer) return "SettingsLayer";
    if (wardrobeLayer) return "WardrobeLayer";
    if (citySelectLayer) return "CitySelectLayer";
    if (shopLayer) return "ShopWindowLayer";
    return "StreetLayer";
}

// --- back key ------------------------------------------------------------------------------------

void StreetLayer::doBackKeyAction() {
    engine::log("#KEY_CLICK_DB: doBackKeyAction (street layer)");
    // The sub-screens close through their own back handling once they exist.
    for (engine::Layer* open : {challengeLayer.get(), photoshootLayer.get(), settingsLayer.get(),
                                wardrobeLayer.get(), citySelectLayer.get(), shopLayer.get()}) {
        if (!open) continue;
        if (auto* screen = dynamic_cast<TrendoraLayer*>(open)) screen->doBackKeyAction();
        // The first open screen takes the key and the search ends, even if it is not a
        // TrendoraLayer; the quit question comes only with no sub-screen open.
        return;
    }
    showQuitConfirmPopup();
}

// --- ambient loop --------------------------------------------------------------------------------

bool StreetLayer::ambientLoopForCity(const std::string& name, int& effect, float& interval) {
    struct Loop {
        const char* city;
        int effect;
        float interval;
    };
    // A city without a row here, such as Tokyo or Rio, has no ambient sound.
    static const Loop loops[] = {
        {"Paris", SoundParisStreet, 7.5f},   {"Newyork", SoundNewyorkStreet, 10.5f},
        {"Hawaii", SoundHawaiiStreet, 5.0f}, {"Milan", SoundMilanStreet, 5.0f},
        {"Xmas", SoundXmasStreet, 5.0f},     {"Hollywood", SoundHollywoodStreet, 10.5f}};
    for (const auto& l : loops)
        if (name == l.city) {
            effect = l.effect;
            interval = l.interval;
            return true;
        }
    // The two results are left unchanged, so callers must look at the answer before using them.
    return false;
}

void StreetLayer::stopStreetSoundLoop() {
    unschedule(kAmbientKey);
}

void StreetLayer::repeatStreetSoundLoop() {
    // Dropping a waiting repeat first keeps a single chain going, however often the street is
    // loaded.
    unschedule(kAmbientKey);
    if (!city) return;
    int effect = 0;
    float interval = 0;
    if (!ambientLoopForCity(city->name, effect, interval)) return;
    if (GameApp* a = app()) a->playSoundEffect(static_cast<TrendoraSoundEffect>(effect));
    // Each run schedules the next and looks the city up again; in Paris the sound starts every 7.5
    // seconds. Unscheduling the key ends the chain.
    scheduleOnce([this](float) { repeatStreetSoundLoop(); }, interval, kAmbientKey);
}

// --- sale arrow ----------------------------------------------------------------------------------

Vec2 StreetLayer::getRelativePositionOfShop(const Shop* shop) const {
    // An unknown shop or a street not yet built gives (0, 0), which callers cannot tell from a
    // real position there.
    if (!shop || !city || !parallaxNode) return Vec2();
    GameApp* a = app();
    if (!a || !a->dataManager) return Vec2();
    const auto& shops = a->dataManager->getShopsForCurrentCity();
    // Counts the fronts across both segments, matching them to the city's shop list in order:
    // after five fronts in the first segment, the second begins with shop 5. Fronts beyond the end
    // of the list are passed over.
    size_t index = 0;
    for (auto& seg : segments) {
        for (auto& front : seg->getShopFronts()) {
            if (index < shops.size() && shops[index]->name == shop->name)
                return Vec2(front->getPositionX() + kSegmentRatio * parallaxNode->getPositionX() +
                                seg->getPositionX() + front->getContentSize().width / 2,
                            front->getPositionY());
            ++index;
        }
    }
    return Vec2();
}
