// Pictures of the avatar in every skin tone (default clothing, three full outfits, the
// character-creation body) and of the three particle effects, at the small and the large layout,
// written to build/screens-shots/ for a look. Each is checked to show the girl: pixels of the
// body's skin and of the garments must be found where the body stands.
#include "ScreenFixture.h"
#include "avatar/PlayerAvatar.h"
#include "data/Item.h"
#include "data/ItemPictures.h"
#include "engine/LayerColor.h"
#include "widgets/ParticleHearts.h"
#include "widgets/ParticleMoney.h"
#include "widgets/ParticleShop.h"

using namespace screentest;

namespace {

// Window width and height handed to useWindow(). It is the parameter of the suite, so each test
// below runs once for each size listed at the end of the file.
struct Window {
    float w, h;
};

// One row of an outfit table, turned into an Item by outfit(). The style counts from 0, while
// picture names count from 1; the colour is 0xRRGGBB and tints a T-shirt.
struct Worn {
    const char* name;
    int type;
    int style;
    int colour;
};

// Hair, top and pants are all given here, so of the defaults just the mouth make-up is still
// drawn. Style 1 of the top asks for its second colour picture.
const std::vector<Worn> kCasual = {
    {"Milan_devilish_Item01", kItemHair, 0, 0},       {"Paris_belle_Item01", kItemTop, 1, 0},
    {"Paris_m_v_Item04", kItemPants, 0, 0},           {"Paris_belle_Item04", kItemShoe, 0, 0},
    {"Hawaii_aloha_Item02", kItemNecklace, 0, 0},     {"Paris_belle_Item05", kItemBag, 0, 0},
    {"Hawaii_boardorama_Item04", kItemGlasses, 0, 0}, {"Newyork_pet_Item01", 17, 0, 0},
};
// The dress stands in for both default top and default pants. No hair is listed, so the default
// hair shows under the hat.
const std::vector<Worn> kGown = {
    {"Paris_gown_town_Item01", kItemDress, 0, 0}, {"Paris_crazy_topic_Item05", kItemHat, 0, 0},
    {"Paris_m_v_Item06", kItemScarf, 0, 0},       {"Newyork_daily_Item05", kItemSocks, 0, 0},
    {"Paris_m_v_Item05", kItemShoe, 0, 0},        {"Paris_m_v_Item01", kItemJacket, 0, 0},
};
// Style 4 puts the fifth design on the shirt, and the tint 0x3080E0 is red 48, green 128, blue
// 224.
const std::vector<Worn> kTShirt = {
    {"Newyork_t-shirt_style_01", kItemTop, 4, 0x3080E0},
    {"Paris_crazy_topic_Item04", kItemPants, 0, 0},
    {"Hawaii_surfer_chic_Item04", kItemShoe, 0, 0},
    {"Tokyo_sweet_lady_Item01", kItemHat, 0, 0},
};

class AvatarShots : public ScreenTest, public ::testing::WithParamInterface<Window> {
  protected:
    // The base set-up comes first because it provides the scene, and the window size is set before
    // anything is built for it.
    void SetUp() override {
        ScreenTest::SetUp();
        useWindow(GetParam().w, GetParam().h);
        // paintedPixels() subtracts these same three channel values. Change them in one place only
        // and the whole backdrop counts as painted. Depth -1 keeps the layer behind whatever a
        // test adds.
        auto bg = engine::make<engine::LayerColor>(engine::Color4B{236, 226, 240, 255});
        scene->addChild(bg, -1);
    }
    // The window name in the file name keeps the two sizes from overwriting each other's pictures.
    // A failed write is reported without stopping; callers that need the picture assert on the
    // returned path.
    std::string shoot(const std::string& name) {
        std::string path = screenshot(name + "_" + windowName());
        EXPECT_FALSE(path.empty()) << name;
        return path;
    }
    // Pixels in a box (points) that differ from the backdrop.
    int paintedPixels(engine::Rect box) {
        engine::Size px = engine::Director::getInstance().getWinSizeInPixels();
        float f = engine::Director::getInstance().getContentScaleFactor();
        // This reads what was last drawn, so every caller takes its picture with shoot() first.
        std::vector<uint8_t> rgba = frame->readPixels();
        int n = 0;
        for (int y = int(box.origin.y * f); y < int((box.origin.y + box.size.height) * f); ++y)
            for (int x = int(box.origin.x * f); x < int((box.origin.x + box.size.width) * f); ++x) {
                // A box may reach past the window edge; skipping those pixels keeps the index
                // inside the buffer.
                if (x < 0 || y < 0 || x >= int(px.width) || y >= int(px.height)) continue;
                int row = int(px.height) - 1 - y;  // rows top first
                const uint8_t* p = &rgba[(size_t(row) * size_t(px.width) + size_t(x)) * 4];
                // Adds 1 when the three channel differences sum to more than 30. A pixel of 226,
                // 216, 230 differs by exactly 30 and is not counted. Alpha is ignored.
                n += std::abs(p[0] - 236) + std::abs(p[1] - 226) + std::abs(p[2] - 240) > 30;
            }
        return n;
    }
};

std::vector<engine::RefPtr<Item>> outfit(const std::vector<Worn>& worn) {
    std::vector<engine::RefPtr<Item>> out;
    for (const Worn& w : worn) {
        auto i = engine::make<Item>();
        i->name = w.name;
        i->type = w.type;
        i->boughtStyle = w.style;
        i->colour = w.colour;
        out.push_back(i);
    }
    return out;
}

}  // namespace

TEST_P(AvatarShots, EverySkinToneInEveryOutfit) {
    // The null outfit stands for the saved one, which is empty for a newly created player and so
    // gives the default clothing.
    const std::pair<const char*, const std::vector<Worn>*> outfits[] = {
        {"default", nullptr}, {"casual", &kCasual}, {"gown", &kGown}, {"tshirt", &kTShirt}};
    for (int b = 0; b < ItemPictures::kBodyTypes; ++b) {
        // The avatar takes its skin tone from the saved player, so each tone needs a fresh one.
        app->dataManager->clearPlayer();
        app->dataManager->createPlayer("Ann", b, 0);
        for (const auto& [what, worn] : outfits) {
            SCOPED_TRACE(std::string(what) + " " + std::to_string(b));
            auto avatar = engine::make<PlayerAvatar>();
            ASSERT_TRUE(avatar->init());
            avatar->setupForDressing(true);
            if (worn)
                avatar->dressForItems(outfit(*worn));
            else
                avatar->dressForPlayer();
            scene->addChild(avatar);
            ASSERT_FALSE(shoot("avatar_" + std::string(what) + "_skin" + std::to_string(b + 1)).empty());
            // The girl stands around the body's position: something is drawn over most of a
            // column through her middle, and nothing far to the right of her.
            engine::Vec2 body = avatar->getBodySprite()->getPosition();
            float k = GameApp::convertToiPadFloat(1);
            // The box covers 3200 * k * k square points, so the limit of 2000 * k * k asks for
            // well over half of it at one pixel per point.
            EXPECT_GT(paintedPixels({{body.x - 10 * k, body.y - 80 * k}, {20 * k, 160 * k}}),
                      int(2000 * k * k));
            EXPECT_EQ(paintedPixels({{body.x + 150 * k, body.y - 80 * k}, {40 * k, 160 * k}}), 0);
            // Without this the next avatar would be drawn together with this one and could pass on
            // its pixels.
            scene->removeChild(avatar.get());
        }
    }
}

TEST_P(AvatarShots, CharacterCreationBodies) {
    for (int b = 0; b < ItemPictures::kBodyTypes; ++b) {
        auto avatar = engine::make<PlayerAvatar>();
        ASSERT_TRUE(avatar->init());
        // Even skin tones get the stand and odd ones the shadow, so both variants are pictured.
        avatar->setupForCharCreate(b, b % 2 == 0);
        scene->addChild(avatar);
        ASSERT_FALSE(shoot("avatar_create_skin" + std::to_string(b + 1)).empty());
        engine::Vec2 p = avatar->getBodySprite()->getPosition();
        // Here the body is anchored at its bottom edge, so the box starts 20 points above its
        // position instead of reaching below it.
        EXPECT_GT(paintedPixels({{p.x - 10, p.y + 20}, {20, 100}}), 1000);
        scene->removeChild(avatar.get());
    }
}

TEST_P(AvatarShots, ParticleEffects) {
    engine::Size win = engine::Director::getInstance().getWinSize();
    auto money = ParticleMoney::node();
    money->setTextureFile("street_pickup_dollar.png");
    money->setPositionType(engine::ParticleSystem::PositionType::Relative);
    // A fixed seed makes the particles, and so the pixel counts, repeat from run to run.
    money->setRandomSeed(11);
    scene->addChild(money);
    runFor(0.3);
    shoot("particles_money_rising");
    runFor(1.2);
    shoot("particles_money_floor");
    // The notes lie on the floor just below the emitter.
    EXPECT_GT(paintedPixels({{win.width / 2 - 60, win.height / 2 - GameApp::convertToiPadFloat(30)},
                             {120, GameApp::convertToiPadFloat(30)}}),
              100);
    // The next check counts over the whole window, so leftover notes would satisfy it without any
    // stars.
    scene->removeChild(money.get());

    auto shop = ParticleShop::node();
    shop->setTextureFile("shop_star.png");
    shop->setRandomSeed(5);
    scene->addChild(shop);
    runFor(0.15);
    shoot("particles_shop");
    EXPECT_GT(paintedPixels({{0, 0}, win}), 100);
    scene->removeChild(shop.get());

    auto hearts = ParticleHearts::node();
    hearts->setTextureFile("charcreate_heart.png");
    hearts->setRandomSeed(9);
    scene->addChild(hearts);
    runFor(4);
    shoot("particles_hearts");
    EXPECT_GT(paintedPixels({{win.width / 2 - 80, 0}, {160, win.height}}), 300);
}

INSTANTIATE_TEST_SUITE_P(Windows, AvatarShots, ::testing::Values(Window{480, 320}, Window{1024, 768}),
                         [](const ::testing::TestParamInfo<Window>& i) {
                             // Test names may hold only letters, digits and underscores; the casts
                             // to int avoid the decimal point that a float would bring, giving
                             // 480x320.
                             return std::to_string(int(i.param.w)) + "x" + std::to_string(int(i.param.h));
                         });
