/*
 * Builds half a street from the current city's data and keeps it moving with repeating actions and
 * two timers. setupForSegmentIndex does the building: it loads the street sheet, works out width_,
 * and then places fronts, strips, cash note, walkers and vehicles, whose positions and routes are
 * fractions of that width. After that the engine's actions carry walkers and vehicles along, and
 * the per-frame tick only moves tickets after their walkers. The cash note runs in a cycle:
 * spawnMoney shows it, moneyPickedUp pays and starts the timer for the next one. Random choices
 * share one lrand48 sequence, so an added or dropped draw changes everything drawn after it.
 */
#include "street/StreetSegment.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/Common.h"
#include "app/GameApp.h"
#include "app/ScreenAccess.h"
#include "data/City.h"
#include "data/DataManager.h"
#include "data/ItemPictures.h"
#include "data/Shop.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Clock.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "widgets/ParticleMoney.h"

using namespace screen_access;

namespace {

using engine::Vec2;

Vec2 dp(float x, float y) {
    return GameApp::convertToiPadPoint(Vec2(x, y), false);
}
// lrand48 never returns a negative number, so r() % n is in 0 to n - 1 and can serve as an index.
// n must not be zero.
long r() {
    return lrand48();
}

// Looks for the file first, so a missing sheet ends in a log line and false, and the cache is not
// asked to load it. Callers can then fall back to single pictures.
bool loadFrames(const std::string& plist) {
    if (engine::FileUtils::getInstance().fullPathForFilename(plist).empty()) {
        engine::log("#DBG_STREET: no sheet %s", plist.c_str());
        return false;
    }
    return engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
}

bool hasFrame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance().hasSpriteFrame(name);
}

// Shared by all segments and read during set-up, so a change affects segments set up afterwards
// and leaves finished ones as they are.
bool gPiecesFromStreetSheet = true;

// The frame `name` when the street sheet on `street` holds it.
engine::SpriteFrame* streetSheetFrame(const std::string& name, const engine::Texture* street) {
    auto& cache = engine::SpriteFrameCache::getInstance();
    if (!street || !cache.hasSpriteFrame(name)) return nullptr;
    engine::SpriteFrame* f = cache.getSpriteFrameByName(name);
    // The cache finds frames by name alone, whatever sheet they came from. A batch node draws from
    // a single texture, so a frame of the same name on another texture must not count as a match.
    return f && f->getTexture() == street ? f : nullptr;
}

// A looping frame animation of the frames that exist among `names`.
engine::RefPtr<engine::Action> loopOf(const std::vector<std::string>& names, float delay) {
    std::vector<engine::RefPtr<engine::SpriteFrame>> frames;
    for (const auto& n : names)
        if (auto f = engine::SpriteFrameCache::getInstance().getSpriteFrameByName(n)) frames.push_back(f);
    // Names without a frame were skipped, which shortens the loop. With none left there is nothing
    // to animate, and callers must test for null before running the result.
    if (frames.empty()) return nullptr;
    auto anim = engine::Animation::createWithSpriteFrames(frames, delay);
    return engine::RepeatForever::create(engine::Animate::create(anim));
}

// The road between the pavement and the bottom bar, whose top edge is 40 design points up: the
// lowest edge of what drives in the near lane, and in the far lane a little further up the road.
constexpr float kNearLane = 39;
constexpr float kFarLane = 46;

// The height for a vehicle's centre: its design height, or higher when that would leave its lower
// edge below its lane, behind the bar.
float onLane(const engine::Sprite* vehicle, float designY, float laneBottom) {
    // Half the height is added because the position is the sprite's centre. In design points, a
    // far-lane vehicle 60 high with design height 56 goes to max(56, 46 + 30) = 76, while one 16
    // high stays at 56, since 46 + 8 is only 54.
    return std::max(conv(designY), conv(laneBottom) + 0.5f * vehicle->getContentSize().height);
}

}  // namespace

float StreetSegment::shopSpacingForCity(const std::string& cityName) {
    if (cityName == "Newyork") return 296.0f;
    if (cityName == "Xmas") return 380.0f;
    return 330.0f;
}

// Any index other than 0 means the second half. Seven shops split into [0, 3) and [3, 7); a single
// shop leaves half 0 empty, with a width of 0, and goes to half 1.
void StreetSegment::shopRangeForHalf(int index, int shopCount, int& first, int& last) {
    int half = shopCount / 2;
    if (index == 0) {
        first = 0;
        last = half;
    } else {
        first = half;
        last = shopCount;
    }
}

std::string StreetSegment::walkerPrefixForCity(const std::string& cityName) {
    if (cityName == "Hollywood") return "Milan";
    if (cityName == "Tokyo") return "Paris";
    if (cityName == "Rio") return "Hawaii";
    return cityName;
}

// Kind 3 in Hollywood gives "Milan_npc03". The frame names and the names of the walker's own sheet
// files are both built from this.
std::string StreetSegment::walkerSheetName(const std::string& cityName, int kind) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d", kind);
    return walkerPrefixForCity(cityName) + "_npc" + digits;
}

// `draw` must not return a negative number, because its remainder indexes the table of Milan's
// pictures.
std::string StreetSegment::firstVehiclePicture(const std::string& cityName,
                                               const std::function<long()>& draw) {
    if (cityName == "Hollywood") return "Milan_scooter.png";
    if (cityName == "Milan") {
        static const char* kinds[] = {"_car.png", "_scooter.png", "_tram.png"};
        return cityName + kinds[draw() % 3];
    }
    if (cityName == "Tokyo") return cityName + (draw() % 2 == 0 ? "_car.png" : "_motorbike.png");
    return cityName + "_car.png";
}

std::string StreetSegment::secondVehiclePicture(const std::string& cityName) {
    if (cityName == "Hollywood") return "Milan_car.png";
    // The second vehicle sets out to the left, so it starts with the picture that swapCarTwoImage
    // uses for that heading.
    if (cityName == "Newyork") return "Newyork_car_flipped.png";
    return cityName + "_car.png";
}

void StreetSegment::setPiecesFromStreetSheet(bool on) {
    gPiecesFromStreetSheet = on;
}
bool StreetSegment::piecesFromStreetSheet() {
    return gPiecesFromStreetSheet;
}

// The timer callbacks capture `this`, so they are unscheduled before anything they use is
// released. The shop fronts are children of the batch node, not of this layer, so each is detached
// through its own parent.
StreetSegment::~StreetSegment() {
    unscheduleAllCallbacks();
    tickets_.clear();
    walkers_.clear();
    stopAllActions();
    for (auto& f : shopFronts_)
        if (f) f->removeFromParent();
    if (moneyBurst_) moneyBurst_->removeFromParent();
    shopFronts_.clear();
    removeAllChildren();
}

// Leaves the layer empty. The street appears only once setupForSegmentIndex has run.
bool StreetSegment::init() {
    if (!engine::Layer::init()) return false;
    moneyBurst_ = nullptr;
    return true;
}

void StreetSegment::describe(engine::NodeDescription& out) const {
    engine::Layer::describe(out);
    out.text = "width " + std::to_string(width_);
}

// Call this once per segment: it adds children and list entries without clearing earlier ones.
// Without a current city it returns early, leaving the width at 0, the cash note null and no
// timers running.
void StreetSegment::setupForSegmentIndex(int index) {
    // The same clock reading gives the same sequence of draws, and so the same random choices for
    // the same city data.
    srand48(engine::Clock::current().nowSeconds());
    GameApp* a = app();
    if (!a || !a->dataManager || !a->dataManager->getCurrentCity()) {
        engine::log("#DBG_STREET: no current city for segment %d", index);
        return;
    }
    DataManager* dm = a->dataManager.get();
    // The segment holds its own reference to the city, which keeps `name` below valid and lets the
    // vehicle swaps read the city later on.
    city_ = dm->getCurrentCity();
    const std::string& name = city_->name;
    const auto& shops = dm->getShopsForCurrentCity();

    // Must come before the hasFrame checks below, which only see frames already in the cache. The
    // result is not needed: without the sheet, the fronts are looked for as single pictures and
    // lamps and trees are left out unless their frames are already cached.
    loadFrames(ItemPictures::streetSheet(name));
    auto batch = engine::SpriteBatchNode::create(ItemPictures::streetTexture(name));
    addChild(batch, 1);
    // streetSheetFrame compares against this texture, so it has to be set before the first
    // batchFor call.
    streetTexture_ = batch->getTexture();
    if (!gPiecesFromStreetSheet) {
        // Only frames that lie on this street's texture are dropped. Frames of the same name that
        // came from a piece's own sheet stay usable.
        for (const std::string& piece :
             ItemPictures::streetSheetPieces(name, city_->numNPCTypes, city_->numNPCFrames))
            if (streetSheetFrame(piece, streetTexture_.get()))
                engine::SpriteFrameCache::getInstance().removeSpriteFrameByName(piece);
    }

    int first = 0, last = 0;
    shopRangeForHalf(index, static_cast<int>(shops.size()), first, last);
    float spacing = shopSpacingForCity(name);
    // Four shops in the Xmas city take 4 times the converted 380 design points, with any fraction
    // cut off. Strips, walkers, vehicles and the cash note all read this width, so it is set
    // before any of them.
    width_ = static_cast<int>(conv(spacing) * static_cast<float>(last - first));
    bool hasLamp = hasFrame("lamppost.png");
    bool hasTree = hasFrame("tree1.png");

    for (int i = first; i < last; ++i) {
        // `k` counts within this half and sets the position, so either half starts at x 0. `i`
        // counts along the whole street and becomes the tag, which leads back to the shop in the
        // city's list.
        int k = i - first;
        Shop* shop = shops[i].get();
        auto front = hasFrame(shop->graphic) ? engine::Sprite::createWithSpriteFrameName(shop->graphic)
                                             : engine::Sprite::create(shop->graphic);
        // An empty sprite stands in for a missing picture, so shopFronts_ keeps one entry per shop
        // in shop order.
        if (!front) {
            engine::log("#DBG_STREET: no front picture %s", shop->graphic.c_str());
            front = engine::Sprite::create();
        }
        front->setAnchorPoint({0, 0});
        front->setPosition(dp(k * spacing, 86));
        front->setTag(i);
        // Inside the batch, trees at 2 lie behind the fronts at 3 and lamps at 4 lie before them.
        // The batch itself is at 1 in the layer, so walkers, from 10 up, pass in front of all of
        // these.
        batch->addChild(front, 3);
        shopFronts_.push_back(front);
        Vec2 F = front->getPosition();
        engine::Size fs = front->getContentSize();

        if (dm->findAvailableExclusiveItemInShop(shop)) {
            if (auto sign = engine::Sprite::create("street_exclusive.png")) {
                sign->setAnchorPoint({0.5f, 0.5f});
                sign->setPosition(F.x + 0.75f * fs.width, 1.15f * F.y);
                // The sign has a texture of its own, so it goes on the layer and not into the
                // street's batch. At 24 it is drawn over the walkers.
                addChild(sign, 24);
                auto label = engine::Label::create(a->getLocalisedString("ExlusiveItem_Available"),
                                                   "Arial-BoldMT", conv(13));
                label->setAnchorPoint({0.5f, 0.5f});
                label->setColor({0, 0, 0});
                engine::Size ss = sign->getContentSize();
                label->setPosition(0.5f * ss.width, 0.51f * ss.height);
                sign->addChild(label, 1);
            }
        }
        if (hasLamp) {
            auto lamp = engine::Sprite::createWithSpriteFrameName("lamppost.png");
            lamp->setAnchorPoint({0, 0});
            lamp->setPosition(F.x + 0.9f * fs.width, F.y + conv(8));
            batch->addChild(lamp, 4);
        }
        if (hasTree && i != last - 1) {
            // The tree's left edge lands at 1.05 to 1.19 front widths, just past the shop, or at
            // 0.70 to 0.84 in Paris, partly behind it. The last shop of the half gets none, as a
            // tree there could reach beyond the segment's end.
            float f = (name == "Paris" ? 0.70f : 1.05f) + static_cast<float>(r() % 15) * 0.01f;
            auto tree = engine::Sprite::createWithSpriteFrameName("tree1.png");
            tree->setAnchorPoint({0, 0});
            tree->setPosition(F.x + f * fs.width, F.y + conv(8));
            batch->addChild(tree, 2);
            if (r() % 2 == 1) {
                // A draw of its own picks the second tree's picture: either tree can follow.
                std::string second = "tree" + std::to_string(r() % 2 + 1) + ".png";
                // The picture is drawn by lot before this check, so a sheet without that tree uses
                // up the same number of draws as one that has it.
                if (hasFrame(second)) {
                    auto t2 = engine::Sprite::createWithSpriteFrameName(second);
                    t2->setAnchorPoint({0, 0});
                    t2->setPosition(F.x + (f + 0.2f) * fs.width, F.y + conv(8));
                    batch->addChild(t2, 2);
                }
            }
        }
        float lift = 0;
        if (name == "Milan")
            lift = 28;
        else if (name == "Newyork" || name == "Hollywood")
            lift = 19;
        // A lift of 0 also means that the city has no piece per shop. In Milan the piece's lower
        // edge sits 28 design points below the foot of the fronts.
        if (lift > 0) {
            if (auto piece = engine::Sprite::create(name + "_layer2.png")) {
                piece->setAnchorPoint({0, 0});
                piece->setPosition(F.x + 0.9f * fs.width, F.y - conv(lift));
                addChild(piece, 25);
            }
        }
    }

    float lower = 0;
    if (name == "Hollywood" || name == "Rio")
        lower = 0.25f;
    else if (name == "Tokyo")
        lower = 0.4f;
    addRepeatingStrip(name + "_layer1.png", 0, lower);
    // In these two cities the second layer is one strip across the whole width, at the same depth
    // as the single pieces placed per shop elsewhere.
    if (name == "Paris" || name == "Xmas") addRepeatingStrip(name + "_layer2.png", 25, 0);

    // The cash note and its sparkle.
    cashNote_ = engine::Sprite::create(ItemPictures::kCashNote);
    // The money methods use the note without a null check, so an empty sprite takes its place when
    // the picture is missing.
    if (!cashNote_) cashNote_ = engine::Sprite::create();
    cashNote_->setVisible(false);
    addChild(cashNote_, 14);
    if (auto sparkleBatch =
            batchFor(ItemPictures::cashSparkleFrame(1), "street_pickup_money_sparkle_Texturedata.plist",
                     "street_pickup_money_sparkle_Spritesheet.pvr.ccz")) {
        // As a child of the note, the sparkle moves and hides with it and needs no handling of its
        // own.
        cashNote_->addChild(sparkleBatch, 0);
        if (hasFrame(ItemPictures::cashSparkleFrame(1))) {
            std::vector<std::string> names;
            for (int j = 1; j <= ItemPictures::kCashSparkleFrames; ++j)
                names.push_back(ItemPictures::cashSparkleFrame(j));
            auto sparkle = engine::Sprite::createWithSpriteFrameName(names[0]);
            engine::Size ns = cashNote_->getContentSize();
            sparkle->setPosition(0.49f * ns.width, 0.85f * ns.height);
            sparkle->setScale(2.0f);
            sparkleBatch->addChild(sparkle, 0);
            if (auto loop = loopOf(names, 0.1f)) sparkle->runAction(loop);
        }
    }
    auto burst = ParticleMoney::node();
    if (burst) {
        burst->setPositionType(engine::ParticleSystem::PositionType::Relative);
        burst->setTextureFile("street_pickup_dollar.png");
        burst->setPosition(cashNote_->getPosition());
        // Stopped at once so that no dollars fly during set-up. moneyPickedUp restarts it, and
        // spawnMoney keeps it at the note's position.
        burst->stopSystem();
        addChild(burst, 15);
        moneyBurst_ = burst;
    }

    // addWalkers takes a remainder by this number, so it must not run with zero kinds.
    if (city_->numNPCTypes > 0) addWalkers();

    // Both layers have to exist before the riders or vehicles are made, as those are added
    // straight to them. At 40 they pass in front of everything else on the street.
    firstVehicleLayer_ = engine::make<engine::Node>();
    secondVehicleLayer_ = engine::make<engine::Node>();
    addChild(firstVehicleLayer_, 40);
    addChild(secondVehicleLayer_, 40);
    if (name == "Xmas")
        addXmasRiders();
    else
        addVehicles();

    cashAvailable_ = false;
    // The first note appears after 10 to 89 seconds.
    scheduleOnce([this](float) { spawnMoney(); }, static_cast<float>(r() % 80 + 10), kSpawnMoneyKey);
    schedule([this](float dt) { tick(dt); }, "tick");
}

engine::RefPtr<engine::SpriteBatchNode> StreetSegment::batchFor(const std::string& firstFrame,
                                                                const std::string& ownPlist,
                                                                const std::string& ownTexture) {
    // Only the first frame is tested, and it speaks for the whole set: the batch is bound to one
    // texture, so the remaining frames must lie on the same one.
    if (streetSheetFrame(firstFrame, streetTexture_.get()))
        return engine::SpriteBatchNode::createWithTexture(streetTexture_);
    if (!loadFrames(ownPlist)) return nullptr;
    return engine::SpriteBatchNode::create(ownTexture);
}

void StreetSegment::addRepeatingStrip(const std::string& file, int z, float lowerFraction) {
    engine::RefPtr<engine::Sprite> strip;
    // Texture wrapping repeats a whole texture, never a region inside a sheet, so a packed strip
    // has to be repeated through setRepeatedSize. If that refuses, the strip is dropped and the
    // separate picture is used below.
    if (engine::SpriteFrame* packed = engine::SpriteFrameCache::getInstance().packedFrameForFile(file)) {
        strip = engine::Sprite::createWithSpriteFrame(engine::RefPtr<engine::SpriteFrame>(packed));
        const float h = strip->getContentSize().height;
        if (!strip->setRepeatedSize(engine::Size(static_cast<float>(width_), h))) strip = nullptr;
    }
    if (!strip) {
        strip = engine::Sprite::create(file);
        if (!strip) return;
        if (engine::Texture* t = strip->getTexture()) {
            t->setAntiAliasTexParameters();
            // With wrapping on, a texture rectangle wider than the picture repeats it: a 256 wide
            // picture over a width of 1280 shows five times.
            t->setRepeat(true);
        }
        strip->setTextureRect(engine::Rect(0, 0, static_cast<float>(width_), strip->getContentSize().height));
    }
    float h = strip->getContentSize().height;
    strip->setAnchorPoint({0, 0});
    // A fraction of 0.25 sinks a strip 200 high by 50, so its lowest quarter falls below the
    // layer's edge.
    strip->setPosition(0, -lowerFraction * h);
    addChild(strip, z);
}

// A route repeated for ever: each step is a move to x in some seconds, optionally followed by
// a turn (1 = face right / mirrored, 0 = face left, -1 = no turn).
engine::RefPtr<engine::Node> StreetSegment::moveRoute(engine::Sprite* who,
                                                      const std::vector<std::pair<float, float>>& legs,
                                                      const std::vector<int>& flips) {
    engine::ActionList steps;
    for (size_t i = 0; i < legs.size(); ++i) {
        // The height is read once, here, so `who` must already stand at its final height. A turn
        // comes after its move, on arrival, and so sets the facing for the next leg. `flips` may
        // be shorter than `legs`.
        steps.push_back(engine::MoveTo::create(legs[i].second, Vec2(legs[i].first, who->getPositionY())));
        if (i < flips.size() && flips[i] >= 0) steps.push_back(engine::FlipX::create(flips[i] == 1));
    }
    who->runAction(engine::RepeatForever::create(engine::Sequence::createWithList(std::move(steps))));
    return who;
}

// The city must have at least one walker kind. Each walker gets its own batch, because kinds may
// lie on different textures.
void StreetSegment::addWalkers() {
    const std::string& name = city_->name;
    float W = static_cast<float>(width_);
    for (int k = 0; k < 7; ++k) {
        int t = static_cast<int>(r() % city_->numNPCTypes) + 1;
        std::string sheet = walkerSheetName(name, t);
        std::vector<std::string> names;
        for (int j = 1; j <= city_->numNPCFrames; ++j) names.push_back(ItemPictures::npcFrame(sheet, j));
        auto batch = batchFor(names.empty() ? std::string() : names[0], sheet + "_Texturedata.plist",
                              sheet + "_Spritesheet.pvr.ccz");
        if (!batch) batch = engine::SpriteBatchNode::create(sheet + "_Spritesheet.pvr.ccz");
        // Depth rises with k while the height set below falls from 108 to 96 design points, so a
        // walker lower on the screen is drawn in front of those further back.
        addChild(batch, k + 10);
        // Each walker starts her step at her own frame, so two of a kind never stride in step.
        // Taken from her number, not the generator, so the rest of the street stays as drawn.
        if (!names.empty()) {
            // With 8 frames, walker 3 gets 9 % 8 = 1 and starts on the second frame. The turn
            // comes after batchFor, which is asked about frame 1.
            const size_t phase = static_cast<size_t>(3 * k) % names.size();
            std::rotate(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(phase), names.end());
        }
        auto walker = !names.empty() && hasFrame(names[0])
                          ? engine::Sprite::createWithSpriteFrameName(names[0])
                          : engine::Sprite::create();
        // Only the height is kept from this position; x is replaced once the route is known.
        walker->setPosition(dp(100, static_cast<float>((54 - k) * 2)));
        batch->addChild(walker, 0);
        if (auto loop = loopOf(names, 0.125f)) walker->runAction(loop);
        walker->setFlipX(true);

        float y = walker->getPositionY();
        // Gives a leg's duration in whole seconds from `base` to base + mod - 1, so T(3, 16) is
        // 16, 17 or 18. It is drawn once, and each lap repeats the same times.
        auto T = [&](long mod, long base) { return static_cast<float>(r() % mod + base); };
        std::vector<std::pair<float, float>> legs;
        std::vector<int> flips;
        float startX = 0;
        bool right = true;
        switch (k) {
            case 0:
                startX = 0.4f * W, right = true;
                // Walker 0 sets out facing right to 0.9 W, turns left for the walk to 0.08 W, then
                // turns right and returns to 0.4 W. The last entry is -1 because the next lap goes
                // right again. The other routes follow the same pattern, ending with the facing
                // their first leg needs.
                legs = {{0.9f * W, T(3, 16)}, {0.08f * W, T(6, 24)}, {0.4f * W, T(2, 8)}};
                flips = {0, 1, -1};
                break;
            case 1:
                startX = 0.3f * W, right = false;
                legs = {{0.05f * W, T(3, 8)}, {0.7f * W, T(6, 24)}, {0.3f * W, T(6, 18)}};
                flips = {1, 0, -1};
                break;
            case 2:
                startX = 0.75f * W, right = false;
                legs = {{conv(500), T(2, 13)}, {0.75f * W, T(2, 13)}};
                flips = {1, 0};
                break;
            case 3:
                startX = 0.5f * W, right = true;
                legs = {{0.95f * W, T(2, 13)}, {0.2f * W, T(3, 16)}, {0.5f * W, T(2, 8)}};
                flips = {0, 1, -1};
                break;
            case 4:
                startX = 0.1f * W, right = true;
                legs = {{0.8f * W, T(3, 18)}, {0.2f * W, T(3, 18)}};
                flips = {0, 1};
                break;
            case 5:
                startX = 0.8f * W, right = false;
                legs = {{0.05f * W, T(3, 20)}, {0.8f * W, T(3, 20)}};
                flips = {1, 0};
                break;
            default:
                startX = 0.75f * W, right = true;
                legs = {{0.85f * W, T(3, 3)}, {0.16f * W, T(3, 20)}, {0.75f * W, T(3, 16)}};
                flips = {0, 1, -1};
                break;
        }
        walker->setFlipX(right);
        int spread = static_cast<int>(0.1f * W);
        // For a width of 1320 the spread is 132 and the shift runs from -66 to 65. Below a width
        // of 10 the spread is 0, and the draw is skipped to avoid a remainder by zero.
        float shift = (spread > 0 ? static_cast<float>(r() % spread) : 0.0f) - 0.05f * W;
        walker->setPosition(startX + shift, y);
        moveRoute(walker.get(), legs, flips);
        // Stored before a ticket is handed out, because addTicketForWalker places the ticket at
        // once by looking the walker up in this list.
        walkers_.push_back(walker);
        if (r() % 100 == 0) addTicketForWalker(k);
    }
}

// The tag ties the ticket to its walker, and tick(0) puts it in place before the next frame. With
// an index outside walkers_ the ticket is still made and returned, but it does not follow anyone.
engine::Sprite* StreetSegment::addTicketForWalker(int walkerIndex) {
    auto ticket = engine::Sprite::create("UI_ticket_icon.png");
    if (!ticket) ticket = engine::Sprite::create();
    ticket->setTag(walkerIndex);
    addChild(ticket, 5);
    tickets_.push_back(ticket);
    tick(0);
    return ticket.get();
}

void StreetSegment::addVehicles() {
    const std::string& name = city_->name;
    float W = static_cast<float>(width_);
    firstVehicle_ = engine::Sprite::create(firstVehiclePicture(name, r));
    if (!firstVehicle_) firstVehicle_ = engine::Sprite::create();
    firstVehicle_->setPosition(conv(200), onLane(firstVehicle_.get(), 56, kFarLane));
    firstVehicle_->setFlipX(false);
    // Must match the direction of the first leg, since swapCarImage turns the vehicle by reversing
    // this flag. The first swap, at the right end, finds it true and turns the vehicle left.
    firstVehicleHeadingRight_ = true;
    firstVehicleLayer_->addChild(firstVehicle_);
    float y1 = firstVehicle_->getPositionY();
    // Each leg takes 10 to 15 seconds, drawn once when the route is built. The moves give absolute
    // positions, so a lap ends exactly where the next begins.
    firstVehicle_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(static_cast<float>(r() % 6 + 10), Vec2(0.95f * W, y1)),
        engine::CallFunc::create([this] { swapCarImage(); }),
        engine::MoveTo::create(static_cast<float>(r() % 6 + 10), Vec2(conv(200), y1)),
        engine::CallFunc::create([this] { swapCarImage(); }))));

    secondVehicle_ = engine::Sprite::create(secondVehiclePicture(name));
    if (!secondVehicle_) secondVehicle_ = engine::Sprite::create();
    secondVehicle_->setPosition(0.8f * W, onLane(secondVehicle_.get(), 30, kNearLane));
    // Mirrored means heading left for vehicles and riders, the reverse of the walkers, who face
    // right when mirrored.
    secondVehicle_->setFlipX(true);
    secondVehicleHeadingRight_ = false;
    secondVehicleLayer_->addChild(secondVehicle_);
    float y2 = secondVehicle_->getPositionY();
    secondVehicle_->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::MoveTo::create(static_cast<float>(r() % 6 + 10), Vec2(0.12f * W, y2)),
        engine::CallFunc::create([this] { swapCarTwoImage(); }),
        engine::MoveTo::create(static_cast<float>(r() % 6 + 10), Vec2(0.8f * W, y2)),
        engine::CallFunc::create([this] { swapCarTwoImage(); }))));

    // The small up and down shake runs on the layers because each sprite's own MoveTo sets its
    // height outright. The two motions add up without disturbing each other.
    for (auto* layer : {firstVehicleLayer_.get(), secondVehicleLayer_.get()})
        layer->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::MoveBy::create(0.1f, Vec2(0, conv(1))),
                                     engine::MoveBy::create(0.1f, Vec2(0, -conv(1))))));
}

// Fills the same two vehicle members as addVehicles, so the getters work in this city too. The
// riders turn by FlipX steps in their routes and leave the heading flags and swap methods unused.
void StreetSegment::addXmasRiders() {
    float W = static_cast<float>(width_);
    struct Rider {
        const char* sheet;
        int frames;
        Vec2 at;
        engine::Node* layer;
    };
    Rider riders[] = {
        {"Xmas_elf", ItemPictures::kElfFrames, dp(100, 56), secondVehicleLayer_.get()},
        {"Xmas_reindeer", ItemPictures::kReindeerFrames, dp(200, 86), firstVehicleLayer_.get()}};
    for (auto& rd : riders) {
        std::string sheet = rd.sheet;
        std::vector<std::string> names;
        for (int j = 1; j <= rd.frames; ++j) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s_%02d.png", rd.sheet, j);
            names.push_back(buf);
        }
        // Names run from "Xmas_elf_01.png" upwards, and the first decides between the street sheet
        // and the rider's own.
        auto batch = batchFor(names[0], sheet + ".plist", sheet + ".pvr.ccz");
        if (!batch) batch = engine::SpriteBatchNode::create(sheet + ".pvr.ccz");
        rd.layer->addChild(batch);
        auto sprite = hasFrame(names[0]) ? engine::Sprite::createWithSpriteFrameName(names[0])
                                         : engine::Sprite::create();
        sprite->setPosition(rd.at);
        batch->addChild(sprite);
        if (auto loop = loopOf(names, 1.0f / 30.0f)) sprite->runAction(loop);
        float y = sprite->getPositionY();
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveTo::create(static_cast<float>(r() % 6 + 10), Vec2(0.95f * W, y)),
            engine::FlipX::create(true),
            engine::MoveTo::create(static_cast<float>(r() % 6 + 10), Vec2(conv(200), y)),
            engine::FlipX::create(false))));
        if (rd.layer == secondVehicleLayer_.get())
            secondVehicle_ = sprite;
        else
            firstVehicle_ = sprite;
    }
}

// Walkers stand in batches that stay at the layer's origin, so their coordinates hold for the
// tickets as well. A walker at x 300 facing right has the ticket 20 design points to the right,
// and on turning it jumps to the left. Tags outside the list are skipped.
void StreetSegment::tick(float) {
    for (auto& ticket : tickets_) {
        int tag = ticket->getTag();
        if (tag < 0 || tag >= static_cast<int>(walkers_.size())) continue;
        engine::Sprite* w = walkers_[tag].get();
        bool mirrored = w->isFlipX();
        ticket->setFlipX(mirrored);
        ticket->setPosition(w->getPositionX() + (mirrored ? conv(20) : -conv(20)),
                            w->getPositionY() + conv(40));
    }
}

void StreetSegment::spawnMoney() {
    cashAvailable_ = true;
    // At least 1, so the remainder below is defined even for an empty half.
    int W = width_ > 0 ? width_ : 1;
    cashNote_->setVisible(true);
    // x falls between 0.2 and just under 0.7 of the width: from 264 to about 923 for a width of
    // 1320.
    cashNote_->setPosition(0.5f * static_cast<float>(r() % W) + 0.2f * static_cast<float>(width_), conv(92));
    if (moneyBurst_) moneyBurst_->setPosition(cashNote_->getPosition());
    // Ends a fade-out that may still be running from a pick-up; its last step, hideMoney, would
    // otherwise hide the new note. The note can be collected from the start of its fade-in.
    cashNote_->stopAllActions();
    cashNote_->setOpacity(0);
    cashNote_->runAction(engine::FadeIn::create(0.75f));
}

bool StreetSegment::moneyPickedUp() {
    if (!cashAvailable_) return false;
    // Cleared before anything else, so a second tap while the note fades out returns false and
    // pays nothing.
    cashAvailable_ = false;
    GameApp* a = app();
    if (a) a->playSoundEffect(SoundStop);
    if (moneyBurst_) moneyBurst_->resetSystem();
    scheduleOnce([this](float) { spawnMoney(); }, static_cast<float>(r() % 80 + 10), kSpawnMoneyKey);
    cashNote_->stopAllActions();
    // The note stays visible until the fade is over and is hidden only then.
    cashNote_->runAction(engine::Sequence::create(engine::FadeOut::create(0.75f),
                                                  engine::CallFunc::create([this] { hideMoney(); })));
    if (a && a->dataManager) {
        a->dataManager->giveUserMoney(static_cast<int32_t>(r() % 4 + 10));
        a->updateStreetLayerMoneyHUD(false);
    }
    return true;
}

void StreetSegment::hideMoney() {
    cashNote_->setVisible(false);
}

void StreetSegment::swapCarImage() {
    // The conditional yields a string of its own, which this reference keeps alive to the end of
    // the method.
    const std::string& name = city_ ? city_->name : std::string();
    if (firstVehicleHeadingRight_) {
        firstVehicleHeadingRight_ = false;
        // Newyork has a separate picture for each direction, so the texture changes along with the
        // mirroring. Other cities only mirror the one they have.
        if (name == "Newyork") firstVehicle_->setTexture(std::string("Newyork_car_flipped.png"));
        firstVehicle_->setFlipX(true);
    } else {
        firstVehicleHeadingRight_ = true;
        if (name == "Newyork") firstVehicle_->setTexture(name + "_car.png");
        firstVehicle_->setFlipX(false);
    }
}

// Works like swapCarImage, but this vehicle's flag starts false: the first call comes at the left
// end, at 0.12 of the width, and turns it right.
void StreetSegment::swapCarTwoImage() {
    const std::string& name = city_ ? city_->name : std::string();
    if (secondVehicleHeadingRight_) {
        secondVehicleHeadingRight_ = false;
        if (name == "Newyork") secondVehicle_->setTexture(std::string("Newyork_car_flipped.png"));
        secondVehicle_->setFlipX(true);
    } else {
        secondVehicleHeadingRight_ = true;
        if (name == "Newyork") secondVehicle_->setTexture(name + "_car.png");
        secondVehicle_->setFlipX(false);
    }
}
