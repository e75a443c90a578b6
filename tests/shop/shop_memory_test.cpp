// Walking into a shop and out again, many times, leaves nothing of the shop behind: the closed
// window is freed (no screen, action or callback keeps it), its item sheets leave the texture and
// frame caches, and the caches hold the same entries on every visit of the same shop.
#include "../street/StreetFixture.h"
#include "data/DataManager.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "engine/Texture.h"
#include "shop/ShopWindowLayer.h"

namespace {

class ShopMemoryTest : public streettest::StreetTest {
  protected:
    bool openGameStreet(const std::string& cityName) {
        DataManager& dm = *app->dataManager;
        if (!dm.getThePlayer()) dm.createPlayer("Ann", 1, 0);
        dm.getThePlayer()->newCreate = false;
        dm.getThePlayer()->seenHawaiiPopup = 10;  // no Rio welcome over the street
        runGameScene();
        app->userChoseCity(cityNamed(cityName));
        runFor(1.5);
        street = dynamic_cast<StreetLayer*>(app->gameScene->currentLayer.get());
        return street && street->isStreetLoaded();
    }

    ShopWindowLayer* window() const { return dynamic_cast<ShopWindowLayer*>(street->shopLayer.get()); }

    // Taps the front of shop `index`; false when it is not on the street.
    bool tapFront(int index) {
        for (const auto& seg : street->getSegments())
            for (const auto& front : seg->getShopFronts())
                if (front->getTag() == index) {
                    tap(screentest::centreOf(front.get()));
                    return true;
                }
        return false;
    }

    // The regular shop of the city with the most items (the heaviest shelf).
    int heaviestRegularShop() const {
        const auto& shops = app->dataManager->getShopsForCurrentCity();
        int best = -1;
        for (int i = 0; i < static_cast<int>(shops.size()); ++i)
            if (shops[i]->shoptype == kShopRegular &&
                (best < 0 || shops[i]->shopItems.size() > shops[best]->shopItems.size()))
                best = i;
        return best;
    }

    struct Counts {
        size_t cachedTextures, frames, liveTextures;
        bool operator==(const Counts&) const = default;
    };
    // The cache and texture counts without the passer-by sheets: the street draws its walkers'
    // kinds afresh on every rebuild, so which of their sheets are still cached varies by visit.
    Counts counts() const {
        size_t walkerTextures = 0, walkerFrames = 0;
        if (const City* city = app->dataManager->getCurrentCity())
            for (int kind = 1; kind <= city->numNPCTypes; ++kind) {
                const std::string sheet = StreetSegment::walkerSheetName(city->name, kind);
                if (engine::TextureCache::getInstance().textureForKey(sheet + "_Spritesheet.pvr.ccz"))
                    ++walkerTextures;
                for (int j = 1; j <= city->numNPCFrames; ++j)
                    if (engine::SpriteFrameCache::getInstance().hasSpriteFrame(sheet + "_0" +
                                                                               std::to_string(j) + ".png"))
                        ++walkerFrames;
            }
        return {engine::TextureCache::getInstance().count() - walkerTextures,
                engine::SpriteFrameCache::getInstance().count() - walkerFrames,
                engine::Texture::liveCount() - walkerTextures};
    }
};

TEST_F(ShopMemoryTest, RepeatedVisitsLeaveNothingOfTheShopBehind) {
    ASSERT_TRUE(openGameStreet("Rio"));
    const int index = heaviestRegularShop();
    ASSERT_GE(index, 0);

    std::vector<Counts> inShop;
    for (int visit = 1; visit <= 4; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        ASSERT_TRUE(street->isStreetLoaded());
        ASSERT_TRUE(tapFront(index));
        runFor(1.5);
        ShopWindowLayer* w = window();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->getControlsOn());
        ASSERT_FALSE(w->shelfSprites.empty());
        // Browse: every style of the first item, then the next page.
        for (int j = 0; j < w->shop->stylesPerItem; ++j)
            if (engine::MenuItem* b = screentest::findItem(w, ShopWindowLayer::kStyleTagBase + j)) tap(b);
        w->shopPages->moveToPage(w->shopPages->getCurrentScreen() + 1);
        runFor(0.5);
        inShop.push_back(counts());

        // One item's sheet, followed out of the shop (not held here: the purge must find it free).
        const std::string item = w->items[0]->name;
        const int styles = std::max(1, w->shop->stylesPerItem);
        ASSERT_NE(w->shelfSprites[0]->getTexture(), nullptr);
        const std::string sheetPath = w->shelfSprites[0]->getTexture()->getPath();
        ASSERT_NE(engine::TextureCache::getInstance().textureForKey(sheetPath), nullptr);
        // The last visit holds the window itself, to see that nothing else does once it is closed.
        engine::RefPtr<ShopWindowLayer> held(visit == 4 ? w : nullptr);

        engine::MenuItem* back = screentest::findItem(w, ShopWindowLayer::kBackTag);
        ASSERT_NE(back, nullptr);
        tap(back);
        runFor(3.0);
        ASSERT_EQ(window(), nullptr);
        ASSERT_TRUE(street->isStreetLoaded());

        if (held) {
            EXPECT_EQ(held->getParent(), nullptr);
            EXPECT_EQ(held->referenceCount(), 1) << "something still holds the closed shop window";
            continue;
        }
        EXPECT_EQ(engine::TextureCache::getInstance().textureForKey(sheetPath), nullptr)
            << "the item sheet " << sheetPath << " is still held after leaving";
        for (int style = 0; style < styles; ++style)
            EXPECT_FALSE(
                engine::SpriteFrameCache::getInstance().hasSpriteFrame(ItemPictures::shopFrame(item, style)))
                << ItemPictures::shopFrame(item, style);
    }
    // The same shop holds the same cache entries and textures on every visit (the walkers'
    // sheets aside): nothing of an earlier visit adds to them.
    for (size_t v = 1; v < inShop.size(); ++v) {
        EXPECT_EQ(inShop[v].cachedTextures, inShop[0].cachedTextures) << "visit " << v + 1;
        EXPECT_EQ(inShop[v].frames, inShop[0].frames) << "visit " << v + 1;
        EXPECT_EQ(inShop[v].liveTextures, inShop[0].liveTextures) << "visit " << v + 1;
    }
}

// The street is cleared before the shop's shelf is read, and the shop's curtain purge releases
// its pictures: the street's backdrop and the shelf's item sheets never take memory together.
TEST_F(ShopMemoryTest, TheStreetsPicturesAreReleasedBeforeTheShelfIsRead) {
    ASSERT_TRUE(openGameStreet("Rio"));
    const int index = heaviestRegularShop();
    ASSERT_GE(index, 0);
    std::vector<std::string> streetPictures;  // paths only: holding the textures would keep them
    std::vector<engine::Sprite*> sprites;
    screentest::collect(street->getParallaxNode(), sprites);
    for (engine::Sprite* s : sprites)
        if (s->getTexture() && !s->getTexture()->getPath().empty())
            streetPictures.push_back(s->getTexture()->getPath());
    ASSERT_FALSE(streetPictures.empty());
    const std::string firstItem = app->dataManager->getShopsForCurrentCity()[index]->shopItems.at(0)->name;

    std::vector<std::string> stillCached;
    bool shelfRead = false;
    engine::TextureCache::getInstance().setDecodeObserver([&](const std::string& path) {
        if (shelfRead || path.find(firstItem) == std::string::npos) return;
        shelfRead = true;
        for (const auto& picture : streetPictures)
            if (engine::TextureCache::getInstance().textureForKey(picture)) stillCached.push_back(picture);
    });
    ASSERT_TRUE(tapFront(index));
    runFor(1.5);
    engine::TextureCache::getInstance().setDecodeObserver(nullptr);
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(shelfRead);
    EXPECT_TRUE(stillCached.empty()) << stillCached.size() << " street pictures cached, the first "
                                     << (stillCached.empty() ? "" : stillCached[0]);
}

}  // namespace
